#include "presentation/game-scene.h"

namespace grimtrail {}  // namespace grimtrail
