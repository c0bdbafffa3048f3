#pragma once
// The filters a rule selection is made of. A rule is selected when every
// filter of the selection accepts it; each filter's answer is non-zero for
// yes (the flag filters answer with the bits they found).

#include <cstdint>

#include "mirsol/arule.h"

class AFilter {
public:
    virtual ~AFilter() = default;
    virtual int Accept(const ARule& rule) const = 0;
};

class AR_eq_true_filter : public AFilter {
public:
    int Accept(const ARule&) const override { return 1; }
};

class AR_eq_check : public AFilter {
public:
    int Accept(const ARule& rule) const override { return static_cast<int>(rule.kind & RULE_CHECK); }
};

class AR_eq_convert : public AFilter {
public:
    int Accept(const ARule& rule) const override { return static_cast<int>(rule.kind & RULE_CONVERT); }
};

class AR_eq_is_filling : public AFilter {
public:
    int Accept(const ARule& rule) const override { return static_cast<int>(rule.kind & RULE_FILL); }
};

class AR_eq_user : public AFilter {
public:
    int Accept(const ARule& rule) const override { return static_cast<int>(rule.kind & RULE_USER); }
};

class AR_eq_no_user : public AFilter {
public:
    int Accept(const ARule& rule) const override { return (rule.kind & RULE_USER) ? 0 : 1; }
};

class AR_eq_field_number : public AFilter {
public:
    explicit AR_eq_field_number(int32_t n) : count(n) {}
    int Accept(const ARule& rule) const override { return rule.FieldCount() == count ? 1 : 0; }

private:
    int32_t count;
};

class AR_eq_no_unary : public AFilter {
public:
    int Accept(const ARule& rule) const override { return rule.FieldCount() > 1 ? 1 : 0; }
};

class AR_eq_events : public AFilter {
public:
    explicit AR_eq_events(uint32_t m) : mask(m) {}
    int Accept(const ARule& rule) const override { return static_cast<int>(rule.events & mask); }

private:
    uint32_t mask;
};
