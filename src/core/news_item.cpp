/*
 * Turns news items into JSON and back. Tones are written as text ids through one table, and
 * arguments as a list in which each value's JSON type tells what kind of argument to build again.
 * Reading does not reject an entry: whatever is missing keeps a default.
 */
#include "core/news_item.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// Both directions search this table, so a new tone needs one entry here. The first entry is also
// what news_tone_id falls back to.
constexpr std::array<std::pair<NewsTone, std::string_view>, 3> TONE_IDS = {
    {{NewsTone::INFO, "info"}, {NewsTone::GOOD, "good"}, {NewsTone::BAD, "bad"}}};

TextArg arg_from_json(const Json& value) {
    if (value.is_string()) return TextArg(value.get<std::string>());
    // is_number_integer is also true for unsigned values. They are left to the next branch, so a
    // number above the signed 64-bit maximum is not forced into a signed one.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return TextArg(static_cast<long long>(value.get<std::int64_t>()));
    if (value.is_number_unsigned())
        return TextArg(static_cast<unsigned long long>(value.get<std::uint64_t>()));
    if (value.is_number_float()) return TextArg(value.get<double>());
    return TextArg(dump_json(value));
}

Json arg_to_json(const TextArg& arg) {
    // Each kind is written as its own JSON type, which is what arg_from_json branches on when the
    // list is read back.
    if (arg.is_whole()) return Json(arg.whole());
    if (arg.is_real()) return Json(arg.real());
    return Json(arg.text());
}

}  // namespace

std::string_view news_tone_id(NewsTone tone) {
    for (const auto& [value, id] : TONE_IDS)
        if (value == tone) return id;
    return TONE_IDS[0].second;
}

NewsTone news_tone_of(std::string_view id) {
    for (const auto& [value, name] : TONE_IDS)
        if (name == id) return value;
    return NewsTone::INFO;
}

Json text_args_to_json(const std::vector<TextArg>& args) {
    Json out = Json::array();
    for (const TextArg& arg : args) out.push_back(arg_to_json(arg));
    return out;
}

std::vector<TextArg> text_args_from_json(const Json& list) {
    std::vector<TextArg> out;
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (const Json& value : list) out.push_back(arg_from_json(value));
    return out;
}

Json NewsItem::to_json() const {
    return Json{{"minutes", minutes},
                {"title", title},
                {"body", body},
                {"args", text_args_to_json(args)},
                {"tone", std::string(news_tone_id(tone))},
                {"title_args", text_args_to_json(title_args)}};
}

NewsItem NewsItem::from_json(const Json& data) {
    NewsItem item;
    item.minutes = read_minutes(data, "minutes", 0.0);
    item.title = read_text(data, "title", "");
    item.body = read_text(data, "body", "");
    if (const Json* list = read_list(data, "args")) item.args = text_args_from_json(*list);
    // A missing tone reads as "info", and news_tone_of gives the same result for an unknown id.
    item.tone = news_tone_of(read_text(data, "tone", "info"));
    if (const Json* list = read_list(data, "title_args"))
        item.title_args = text_args_from_json(*list);
    return item;
}
