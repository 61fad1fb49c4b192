#include "rules/level-manager.h"

namespace grimtrail {}  // namespace grimtrail
