#include "game/app.h"

namespace grimtrail {}  // namespace grimtrail
