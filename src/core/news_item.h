#pragma once

// One item of the company's news, as the economy and the banks post it and
// the news window shows it. The texts are translation keys filled with their
// arguments when shown, so a saved item reads in the language of the moment.

#include <string>
#include <string_view>
#include <vector>

#include "platform/json_fields.h"
#include "platform/text_format.h"

enum class NewsTone { INFO, GOOD, BAD };

std::string_view news_tone_id(NewsTone tone);
NewsTone news_tone_of(std::string_view id);  // anything unknown reads as INFO

struct NewsItem {
    double minutes = 0.0;  // game minutes when posted; the game state sets it
    std::string title;     // translation key of the headline
    std::string body;      // translation key of the text
    std::vector<TextArg> args;
    NewsTone tone = NewsTone::INFO;
    std::vector<TextArg> title_args;

    // The record of the save's news list, keys in the order written.
    Json to_json() const;
    // A saved entry: missing fields take their defaults, a non-list argument
    // list is empty, and an argument that is neither text nor a number is
    // kept as its JSON text (a save may hold anything).
    static NewsItem from_json(const Json& data);
    bool operator==(const NewsItem&) const = default;
};

Json text_args_to_json(const std::vector<TextArg>& args);
std::vector<TextArg> text_args_from_json(const Json& list);
