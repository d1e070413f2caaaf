#pragma once

// A mutator for the targets whose input is JSON. Byte flips alone mostly
// break the syntax, and the reader then refuses the whole file; the faults
// worth finding sit behind a well-formed file with one hostile value in it
// (a count near the 64-bit limit, a fraction of 7, a list where a record
// belongs, a record repeated a thousand times). So half of the mutations
// parse the input, change one value of the tree and write it back; the other
// half are libFuzzer's own, which keep finding what the parser itself does.
//
// A target includes this header once and gets LLVMFuzzerCustomMutator.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/json_fields.h"
#include "platform/rng.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace fuzz {

class JsonMutator {
public:
    explicit JsonMutator(unsigned seed) : _rng(seed) {}

    // False when the input is no JSON or no change fits.
    bool mutate(Json& doc) {
        std::vector<Json*> nodes;
        collect(doc, nodes);
        Json& node = *nodes[pick(nodes.size())];
        switch (pick(6)) {
            case 0:
                node = hostile_number();
                return true;
            case 1:
                return nudge(node);
            case 2:
                node = other_kind();
                return true;
            case 3:
                return drop_member(node);
            case 4:
                return repeat_member(node);
            default:
                node = *nodes[pick(nodes.size())];
                return true;  // a subtree copied elsewhere
        }
    }

private:
    std::size_t pick(std::size_t count) {
        return count == 0 ? 0 : static_cast<std::size_t>(_rng.randi() % count);
    }

    static void collect(Json& node, std::vector<Json*>& out) {
        out.push_back(&node);
        if (!node.is_structured()) return;
        for (auto& child : node) collect(child, out);
    }

    Json hostile_number() {
        static const std::int64_t whole[] = {
            std::numeric_limits<std::int64_t>::min(),
            std::numeric_limits<std::int64_t>::min() + 1,
            std::numeric_limits<std::int64_t>::max(),
            std::numeric_limits<std::int32_t>::max(),
            std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1,
            std::numeric_limits<std::int32_t>::min(),
            std::int64_t{1} << 53,
            -1,
            0,
            1,
            2,
            3,
            4,
            1000000};
        static const double real[] = {1e308,  -1e308, 9.3e18, -9.3e18, 1.8e19, 4e9,
                                      1e-308, 0.5,    -0.5,   1.5,     7.0,    1e15};
        switch (pick(3)) {
            case 0:
                return Json(whole[pick(std::size(whole))]);
            case 1:
                return Json(real[pick(std::size(real))]);
            default:
                return Json(std::numeric_limits<std::uint64_t>::max() - pick(2));
        }
    }

    bool nudge(Json& node) {
        if (node.is_number_integer()) {
            const std::int64_t v = node.get<std::int64_t>();
            const std::int64_t deltas[] = {-1, 1, -100, 100};
            std::int64_t out = 0;
            if (__builtin_add_overflow(v, deltas[pick(4)], &out)) return false;
            node = out;
            return true;
        }
        if (node.is_number_float()) {
            const double factors[] = {-1.0, 10.0, 0.1, 1e6};
            node = node.get<double>() * factors[pick(4)];
            return std::isfinite(node.get<double>());
        }
        if (node.is_boolean()) {
            node = !node.get<bool>();
            return true;
        }
        return false;
    }

    Json other_kind() {
        switch (pick(6)) {
            case 0:
                return Json("");
            case 1:
                return Json("2");
            case 2:
                return Json(true);
            case 3:
                return Json(nullptr);
            case 4:
                return Json::array();
            default:
                return Json::object();
        }
    }

    bool drop_member(Json& node) {
        if (!node.is_structured() || node.empty()) return false;
        const std::size_t at = pick(node.size());
        if (node.is_array()) {
            node.erase(at);
        } else {
            auto it = node.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(at));
            node.erase(it);
        }
        return true;
    }

    bool repeat_member(Json& node) {
        if (!node.is_array() || node.empty()) return false;
        const Json copy = node[pick(node.size())];
        const std::size_t times = pick(3) == 0 ? 64 : 1;
        for (std::size_t i = 0; i < times; ++i) node.push_back(copy);
        return true;
    }

    Rng _rng;
};

}  // namespace fuzz

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
    if (seed % 2 == 0) {
        std::optional<Json> doc =
            parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
        fuzz::JsonMutator mutator(seed);
        if (doc && mutator.mutate(*doc)) {
            const std::string text = dump_json(*doc);
            if (text.size() <= max_size) {
                std::memcpy(data, text.data(), text.size());
                return text.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}
