// deflint's hint for a file named in another letter case than the one on
// disk: the engine opens names exactly as written, so "granny.tlk" does
// not find GRANNY.TLK.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// "; did you mean NAME?" when the name, relative to the folder, does not
// exist as written but a file does whose name differs only in letter case
// (each folder of the name compared so too); empty otherwise.
std::string CaseHint(const std::filesystem::path& folder, std::string_view name);
