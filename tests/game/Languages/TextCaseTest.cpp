/*
 * Checks upper case, lower case and capitalizing on UTF-8 text in Latin, Cyrillic and Greek, where
 * one letter may take several bytes. Text without a case mapping, and bytes that are not valid
 * UTF-8, must come through unchanged.
 */
#include "Utils/TextCase.h"

#include <gtest/gtest.h>

#include "Extensions.h"

namespace Tessil::Utils {
namespace {

struct CaseCase {
    const char* text;
    const char* upper;
};

class UpperCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(UpperCase, MapsLettersOfOurScriptsAndKeepsEverythingElse) {
    EXPECT_EQ(ToUpper(GetParam().text), GetParam().upper);
}

// The broken-byte literals are split because a hex escape would otherwise swallow the following
// "b" or "c" as another digit.
INSTANTIATE_TEST_SUITE_P(Texts, UpperCase,
                         ::testing::Values(CaseCase{"pause 3/4!", "PAUSE 3/4!"},
                                           CaseCase{"ёжик в тумане", "ЁЖИК В ТУМАНЕ"},
                                           CaseCase{"ѐђѓєѕіїјљњћќѝўџ", "ЀЂЃЄЅІЇЈЉЊЋЌЍЎЏ"},
                                           CaseCase{"déjà reçu, ÿ œuvre, ñ ü ø", "DÉJÀ REÇU, Ÿ ŒUVRE, Ñ Ü Ø"},
                                           CaseCase{"straße ÷ ×", "STRAßE ÷ ×"},  // ß has no one-letter upper case
                                           CaseCase{"σοφός άέήίόύώ", "ΣΟΦΌΣ ΆΈΉΊΌΎΏ"},
                                           CaseCase{"バクテリア 细菌", "バクテリア 细菌"},
                                           CaseCase{"a\xC3" "b\xFF" "c", "A\xC3" "B\xFF" "C"}));  // broken bytes survive

// Final sigma is not restored: "ΣΟΦΌΣ" becomes "σοφόσ", not "σοφός", because each letter is mapped
// without regard to its place in the word.
TEST(TextCase, LowerCaseUndoesUpperCase) {
    EXPECT_EQ(ToLower("ЁЖИК ΣΟΦΌΣ DÉJÀ Ÿ ŒUVRE"), "ёжик σοφόσ déjà ÿ œuvre");
}

// The first letter is a character, not a byte: "é" takes two bytes and still becomes "É". Empty
// text stays empty.
TEST(TextCase, CapitalizeLowersTheRestInEveryScript) {
    EXPECT_EQ(Extensions::Capitalize("вЫ"), "Вы");
    EXPECT_EQ(Extensions::Capitalize("éCOLE"), "École");
    EXPECT_EQ(Extensions::Capitalize(""), "");
}

}  // namespace
}  // namespace Tessil::Utils
