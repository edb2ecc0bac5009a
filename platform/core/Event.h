#pragma once
// A multicast event for subscriptions made at run time (not authored in scenes).
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint32_t;

  // Adds a handler; the token removes it again.
  Token subscribe(Handler h) {
    handlers_.push_back({++nextToken_, std::move(h)});
    return nextToken_;
  }
  void unsubscribe(Token t) {
    for (auto& e : handlers_)
      if (e.token == t) e.token = 0;
    if (depth_ == 0) compact();
  }
  void clear() {
    for (auto& e : handlers_) e.token = 0;
    if (depth_ == 0) compact();
  }
  bool hasSubscribers() const {
    for (auto& e : handlers_)
      if (e.token) return true;
    return false;
  }
  // Calls every handler subscribed before the call started.
  void invoke(Args... args) {
    ++depth_;
    size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i)
      if (handlers_[i].token) handlers_[i].fn(args...);
    if (--depth_ == 0) compact();
  }

 private:
  struct Entry {
    Token token;
    Handler fn;
  };
  void compact() {
    std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
  }
  std::vector<Entry> handlers_;
  Token nextToken_ = 0;
  int depth_ = 0;
};

}  // namespace eng
