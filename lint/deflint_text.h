// deflint's checks of a game's text and translations: the characters of a
// UTF-8 file that its code page lacks and the bytes that are no UTF-8, the
// values of Encoding and CodePage, the keys of MESSAGES.TXT, and each
// translated talk file against the game's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "deffile/deftree.h"
#include "deffile/gametext.h"
#include "lint/deflint_lines.h"

// The faults of turning a UTF-8 file into the code page's bytes, at their
// lines: "column 7: the character "ł" (U+0142) is not in code page 437, so
// it shows as ?".
std::vector<LintFault> TextFaults(const std::vector<codepage::Fault>& faults, int page);

// The first map's Encoding and CodePage lines whose values the engine does
// not know, so that it takes the default.
std::vector<LintFault> CheckTextSettings(const TextSettingLines& found);

// The lines of a MESSAGES.TXT (in the code page's bytes) that give no word:
// a key that names none, or a line without "=".
std::vector<LintFault> CheckMessages(std::string_view text);

// A translation's talk file against the game's own of the same name: each
// node and menu the game's own has and the translation lacks (at line 1),
// and each the translation has that the game's own has not (at its line).
// `own` names the game's own file in the messages.
std::vector<LintFault> CompareTalkFiles(const DefTree& own, const DefTree& translation,
                                        const std::string& ownName);
