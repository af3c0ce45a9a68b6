// SPDX-License-Identifier: MIT
// The base of the component layer: objects, components with an owner that
// destroys them, and the handler types of the events the window uses.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// A component is destroyed by its owner, unless it was destroyed before: then
// it has already left the owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    std::string Name;

protected:
    // Destroys the owned components, the last created first.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

} // namespace vcl
