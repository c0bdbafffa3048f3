#pragma once
// Typed values of named properties: an integer, a range of two integers, a
// string, and the "old value" that stands for "keep what each atom has" or
// "the atoms differ". Values are made only by a CValuePool, which owns them,
// so property maps can hold plain pointers for the length of one operation.

#include <cstdint>
#include <string>
#include <string_view>

#include <korvat_export.h>

namespace korvat {

class CValuePool;

class KORVAT_EXPORT CValue {
public:
    virtual ~CValue();
    CValue(const CValue&) = delete;
    CValue& operator=(const CValue&) = delete;

    // The value as it stands after "name=" in a property text.
    virtual std::string Text() const = 0;
    // Same class and same contents.
    virtual bool Equals(const CValue& other) const = 0;

    // Offset of the property's name in the text it was read from; -1 when
    // the value was not read from a text.
    int32_t position;
    // Written as "?" after the name: the property is missing from some atoms,
    // or, in a text being applied, touches only atoms that already have it.
    bool partial = false;

protected:
    explicit CValue(int32_t position) : position(position) {}
};

class KORVAT_EXPORT CIntValue final : public CValue {
public:
    std::string Text() const override;
    bool Equals(const CValue& other) const override;

    const int32_t value;

private:
    friend class CValuePool;
    CIntValue(int32_t value, int32_t position) : CValue(position), value(value) {}
};

// Nothing requires low <= high.
class KORVAT_EXPORT CRangeValue final : public CValue {
public:
    std::string Text() const override;
    bool Equals(const CValue& other) const override;

    const int32_t low;
    const int32_t high;

private:
    friend class CValuePool;
    CRangeValue(int32_t low, int32_t high, int32_t position) : CValue(position), low(low), high(high) {}
};

// Windows-1251 bytes. The text form quotes the string and puts a backslash
// before each double quote and backslash inside, so that it reads back as
// the same string. A NUL byte ends a property text, so a string holding one
// reads back cut there.
class KORVAT_EXPORT CStringValue final : public CValue {
public:
    std::string Text() const override;
    bool Equals(const CValue& other) const override;

    const std::string text;

private:
    friend class CValuePool;
    CStringValue(std::string_view text, int32_t position) : CValue(position), text(text) {}
};

// "?" as a value. It has no contents, so asking whether it equals another
// value is a caller's mistake: that is reported and answered with false.
class KORVAT_EXPORT COldValue final : public CValue {
public:
    std::string Text() const override;
    bool Equals(const CValue& other) const override;

private:
    friend class CValuePool;
    explicit COldValue(int32_t position) : CValue(position) {}
};

} // namespace korvat
