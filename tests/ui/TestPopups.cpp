/*
 * Registers the popup component in this one source file, not in the header.
 */
#include "TestPopups.h"

namespace hl::test {
HL_REGISTER_COMPONENT(RecordingPopup);
}
