#include "presentation/backgrounds.h"

namespace grimtrail {}  // namespace grimtrail
