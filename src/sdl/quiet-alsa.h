// ALSA's own complaints while SDL looks for a sound card.
#pragma once

namespace grimtrail {

// On a machine without a sound card ALSA prints eight "ALSA lib ..." lines on standard error
// before SDL gives up on it; the game says in one line that it runs silent, and SDL's error
// carries the reason, so ALSA's lines only bury it. Quietens libasound's error printer for the
// process; without ALSA at build time it does nothing.
void quietAlsaMessages();

}  // namespace grimtrail
