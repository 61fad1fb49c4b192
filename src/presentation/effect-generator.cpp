#include "presentation/effect-generator.h"

namespace grimtrail {}  // namespace grimtrail
