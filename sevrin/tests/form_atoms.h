#pragma once
// Text fields and marks added to a form being made for a test.

#include <korvat/korvat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// `vocabulary` names the field's word list ("#<name>", at most its ten bytes).
inline void AddTextAtom(KorvatHandle form, const char* id, const std::string& caption, int16_t subtype, tagRect16 rect,
                        const std::string& vocabulary = "")
{
    tagKorvatText field{};
    field.head.tp = FT_TEXT;
    std::strcpy(field.head.id, id);
    std::strncpy(field.field.caption, caption.c_str(), sizeof field.field.caption - 1);
    std::strncpy(field.vocabulary, vocabulary.c_str(), sizeof field.vocabulary);
    field.head.rect = rect;
    field.subtype = subtype;
    ASSERT_NE(KorvatAddAtom(form, &field.head), nullptr);
}

inline void AddMarkAtom(KorvatHandle form, const char* id, const char* caption, tagRect16 rect)
{
    tagKorvatMark mark{};
    mark.head.tp = FT_MARK;
    std::strcpy(mark.head.id, id);
    std::strcpy(mark.field.caption, caption);
    mark.head.rect = rect;
    ASSERT_NE(KorvatAddAtom(form, &mark.head), nullptr);
}

inline void AddPictureAtom(KorvatHandle form, const char* id, const char* file, tagRect16 rect)
{
    tagKorvatPict picture{};
    picture.head.tp = FT_PICT;
    std::strcpy(picture.head.id, id);
    picture.head.rect = rect;
    picture.fileName = static_cast<uint32_t>(KorvatAddStr(form, file, -1));
    ASSERT_NE(KorvatAddAtom(form, &picture.head), nullptr);
}
