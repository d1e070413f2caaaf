#pragma once

// Stands in for the game's commands in the windows' own tests: it keeps
// every request a window raised, in order, and answers each one the way the
// test says (usually by acting on the model with the request's arguments),
// so a test sees both what the window asked and what it then shows.

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/signal.h"

template <class... Args>
class RequestLog {
public:
    using Answer = std::function<void(const Args&...)>;

    explicit RequestLog(Signal<Args...>& signal, Answer answer = {})
        : _answer(std::move(answer)), _connection(signal.connect([this](Args... args) {
              seen.emplace_back(args...);
              if (_answer) _answer(args...);
          })) {}
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    std::vector<std::tuple<Args...>> seen;

private:
    Answer _answer;
    Connection _connection;
};
