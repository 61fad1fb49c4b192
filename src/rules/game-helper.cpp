#include "rules/game-helper.h"

namespace grimtrail {}  // namespace grimtrail
