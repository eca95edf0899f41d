// What every component of a form is to its handlers: the type of their
// Sender, and the types of the handlers themselves.
#pragma once

#include <functional>

namespace gui {

// Empty on purpose: the type of a handler's Sender, which no handler reads.
class Component {
 public:
  virtual ~Component() = default;
};

using NotifyEvent = std::function<void(Component* sender)>;
// Key may be replaced; the null character swallows the keystroke.
using KeyPressEvent = std::function<void(Component* sender, wchar_t& key)>;

}  // namespace gui
