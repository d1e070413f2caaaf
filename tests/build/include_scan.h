#pragma once

// Reads the `#include` lines of one C++ source text, the way the
// preprocessor sees them: lines inside comments do not count.

#include <string>
#include <string_view>
#include <vector>

struct IncludeDirective {
    int line = 0;      // 1-based
    std::string name;  // between the quotes or the angle brackets
    bool angled = false;
};

std::vector<IncludeDirective> scan_includes(std::string_view text);
