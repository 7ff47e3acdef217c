// Small metafiles written record by record: a red rectangle of 100 x 50.
#pragma once

#include <vector>

namespace fixture {

std::vector<unsigned char> MakeRedWmf();
std::vector<unsigned char> MakeRedEmf();

}  // namespace fixture
