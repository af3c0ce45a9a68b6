// SPDX-License-Identifier: MIT
#include "platform/vcl/components.h"

#include <algorithm>

namespace vcl {

// Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
// destroyed, and destroying an owner destroys what is still listed.
TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        owner_->components_.push_back(this);
    }
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_ != nullptr) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents() {
    // The list is read afresh each round, since a destructor may remove other components too.
    while (!components_.empty()) {
        delete components_.back(); // its destructor takes it off the list
    }
}

} // namespace vcl
