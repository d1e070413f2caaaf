#pragma once

// Small text rules the management windows share: whole percentages, the
// dash for a figure that does not exist yet, and arguments of saved records.

#include <string>
#include <vector>

#include "platform/json_fields.h"
#include "platform/text_format.h"

// "%d%%" of the share × 100, rounded.
std::string percent_text(double share);
// The same, or "–" for the no-data value (any negative share).
std::string percent_or_dash(double share);
// A record's list of text arguments: numbers stay numbers, texts stay texts,
// and anything else (a save file may hold anything) becomes its JSON text.
std::vector<TextArg> json_text_args(const Json& list);
// A translated key filled with those arguments through the checked formatter.
std::string tr_with_args(const std::string& key, const Json& args);
