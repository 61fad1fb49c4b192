#include "persistence/game-save.h"

namespace grimtrail {}  // namespace grimtrail
