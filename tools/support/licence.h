// The copyright and licence lines every tool prints under its --version.
#pragma once

#include "i18n.h"

namespace lexidor::tools {

// Marked for the translation, which the caller looks up (_(kLicenceNotice)).
inline constexpr const char* kLicenceNotice =
    N_("Copyright (C) 2026 Lexidor developers.\n"
       "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.");

} // namespace lexidor::tools
