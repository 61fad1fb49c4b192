/*
 * Turns loaded JSON into the typed tables and back. Each decoder checks the table in place before
 * decodeRecord takes it over; the order matters, as the table is moved from and must not be used
 * afterwards.
 */
#include "persistence/table-codec.h"

#include <string>

#include "persistence/record-codec.h"
#include "persistence/table-checks.h"

namespace grimtrail {

using nlohmann::json;

using record_codec::decodeRecord;
using record_codec::encodeRecord;

PlayerState decodePlayerState(json table, FieldReport& report) {
    PlayerState s;
    if (!table.is_object()) return s;
    checkStateTable(table, report);
    decodeRecord(std::move(table), s);
    return s;
}

json encodePlayerState(const PlayerState& s) {
    return encodeRecord(s);
}

SoundConfig decodeSoundConfig(json table, FieldReport& report) {
    SoundConfig c;
    // Anything but an object gives a SoundConfig with every option absent, not defaults(), and
    // reports nothing.
    if (!table.is_object()) return c;
    checkConfigTable(table, report);
    decodeRecord(std::move(table), c);
    return c;
}

json encodeSoundConfig(const SoundConfig& c) {
    return encodeRecord(c);
}

AuditTable decodeAuditTable(json table, FieldReport& report) {
    AuditTable a;
    if (!table.is_object()) return a;
    checkAuditTable(table, report);
    decodeRecord(std::move(table), a);
    return a;
}

json encodeAuditTable(const AuditTable& a) {
    return encodeRecord(a);
}

}  // namespace grimtrail
