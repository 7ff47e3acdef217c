// The fixed split of every labelled folder into train, validation and test
// parts by a hash of the file name (training/platedata.py splits by the same
// hash).
#pragma once

#include <optional>
#include <string>

namespace dataset {

enum class Part { Train, Validation, Test };

// Train (60 %), validation (20 %) or test (20 %): FNV-1a of the UTF-8 name
// as labels.tsv gives it, with its subfolder (x/a.jpg).
Part partOf(const std::string& fileName);
std::optional<Part> partNamed(const std::string& name);  // "train", ...

}  // namespace dataset
