#include "presentation/font.h"

namespace grimtrail {}  // namespace grimtrail
