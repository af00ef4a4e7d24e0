// The key help: the help tags the main window shows on its call field, its partial-call
// list, its digital-mode text area and call list, its recent-QSO list and six of its
// statistics buttons while "Help Tags" is checked. Keys carry their Linux names.
#pragma once

#include <QString>

namespace tarvik::keyhelp {

// The call field's tag; its last two lines only while the digital-mode text area shows.
QString EditCall(bool editRTTYVisible);
QString EditMaster(); // the partial-call list
QString EditRTTY();
QString ListRTTYCall();
QString ListLog();
// The tag of the statistics buttons 0 to 5.
QString BevelStat();

} // namespace tarvik::keyhelp
