#pragma once
// The built-in properties: names that read and write fields of the atom
// records (and, for the form, of its header) instead of the free-form text.

#include <cstdint>
#include <span>
#include <string_view>

#include <korvat/atom.h>
#include <korvat/property/value_pool.h>

namespace korvat {

class FormContainer;

// Which kinds a property applies to, one bit per kind.
enum KindMask : uint32_t {
    KM_LINE = 0x1,
    KM_LABEL = 0x2,
    KM_TEXT = 0x4,
    KM_MARK = 0x8,
    KM_PICT = 0x10,
    KM_FORM = 0x20,
    KM_ATOMS = KM_LINE | KM_LABEL | KM_TEXT | KM_MARK | KM_PICT,
};

// How a property's value is kept in its field.
enum class FieldRule : uint8_t {
    Int16,       // signed 16 bits; a set keeps the low 16 bits
    UInt16,      // unsigned 16 bits; a set keeps the low 16 bits
    UInt8,       // one byte; a set keeps the low 8 bits
    Color,       // a 32-bit word of which 24 bits count
    Bit32,       // `mask` of a 32-bit word: 1 or 0
    Bit8,        // `mask` of a byte: 1 or 0
    Nibble,      // the 4-bit number under `mask` of a 32-bit word
    Choice,      // 0, 1 (`mask`) or 2 (`mask2`) of a 32-bit word
    PooledText,  // a 32-bit string handle
    FixedText,   // `length` characters, NUL-padded, no NUL when full
};

enum class ValueClass : uint8_t { Int, String };

struct PropertyDesc {
    const char* name;
    ValueClass valueClass;
    uint32_t kinds;   // KindMask bits
    FieldRule rule;
    // From the atom head; the form's fields lie in its header after its head.
    uint32_t offset;
    uint32_t mask = 0;
    uint32_t mask2 = 0;
    uint32_t length = 0;
};

// The 62 descriptors in their fixed order; names are unique.
std::span<const PropertyDesc> PropertyTable();

// The descriptor of a name; NULL when the name is not built in.
const PropertyDesc* FindPropertyDesc(std::string_view name);

// The KindMask bit of an atom kind (FT_FORM included); 0 for another kind.
uint32_t KindBit(uint32_t tp);

bool AppliesTo(const PropertyDesc& desc, const tagKorvatAtom& atom);

// An old value ("?") passes for every property; otherwise the value's class
// must be the property's.
bool ChkField(const CValue& value, const PropertyDesc& desc);

// The field's current value, made in `pool`.
CValue* GetField(FormContainer& form, const tagKorvatAtom& atom, const PropertyDesc& desc, CValuePool& pool);

// Writes a value that passed ChkField and is not an old value.
void SetField(FormContainer& form, tagKorvatAtom& atom, const PropertyDesc& desc, const CValue& value);

} // namespace korvat
