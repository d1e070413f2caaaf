#pragma once

#include <functional>
#include <string_view>

void log_warning(std::string_view message);  // stderr by default
void set_warning_sink(
    std::function<void(std::string_view)> sink);  // tests capture; nullptr = stderr
