// The checks of the engine contract. Each runs in a process of its own (see
// CheckRunner.h): it loads the engine, makes its calls and throws
// CheckFailure on the first broken rule.
#pragma once

#include <string>
#include <vector>

#include "eval/check/CheckPictures.h"
#include "eval/check/EngineUnderCheck.h"

namespace eval::check {

struct CheckContext {
  EngineUnderCheck& engine;
  std::string folder;  // where writeCheckInputs wrote the inputs (GBK)
};

struct Check {
  std::string name;
  std::string what;  // what it tries, for the table
  // Returns a note for the table; throws CheckFailure when a rule is broken.
  std::string (*run)(CheckContext&, const CheckInput*);
  const CheckInput* input = nullptr;
};

const std::vector<Check>& allChecks();
const Check* findCheck(const std::string& name);

}  // namespace eval::check
