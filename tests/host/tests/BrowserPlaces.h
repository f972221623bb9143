// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Places in the editor, at its default size, of the toolbar's browser icon and of the preset
// browser's controls at its default scale of 0.75, for the host's clicks.
inline const std::string browserIcon = "306,18";
inline const std::string saveButton = "258,18";
inline const std::string nameFieldEnd = "200,18";
inline const std::string soundbankFieldEnd = "270,56";
inline const std::string tagsFieldEnd = "270,81";
inline const std::string authorField = "200,106";
inline const std::string searchField = "140,178";
inline const std::string firstSoundbankChip = "25,249";
inline const std::string reloadButton = "398,456";
inline const std::string closeButton = "550,452";

// The table's rows, 24 pixels apart, and the star at the start of each.
inline std::string row (int index) { return "380," + std::to_string (49 + 24 * index); }
inline std::string starOfRow (int index) { return "313," + std::to_string (49 + 24 * index); }
