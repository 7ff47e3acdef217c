// The office letter of a plate: a province's plates carry, after the
// province, the letter of the office (a city or prefecture) that issued
// them. Beijing, Tianjin, Shanghai, Chongqing and Guangdong use every
// letter; every other province only those of its offices.
#pragma once

#include <string_view>

namespace dataset {

// True when the province issues plates with the letter, and for any
// province or letter that this table does not know.
bool issuesOfficeLetter(std::string_view province, std::string_view letter);

// False only when the text begins with a province and a letter that the
// province does not issue.
bool hasIssuedOfficeLetter(std::string_view utf8);

}  // namespace dataset
