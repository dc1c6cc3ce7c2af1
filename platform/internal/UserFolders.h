// The folders the user's own files go in, chosen by one rule on every
// version of the toolkit: XDG_DATA_HOME and XDG_CONFIG_HOME when they name
// a folder by its whole path (a relative one is ignored, as the XDG Base
// Directory rule says), otherwise ~/.local/share and ~/.config, the home
// folder being $HOME when that is a whole path and else the password
// database's for this user. On Windows the local application data folder,
// where HOME means nothing, unless the XDG variable names one there too.
#pragma once

#include <QString>

namespace wqt {

enum class UserFolder { data, config };

// The folder, without a slash at its end; empty when there is none (no home
// folder anywhere).
QString userFolder(UserFolder which);

} // namespace wqt
