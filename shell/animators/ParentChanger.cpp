#include "shell/animators/ParentChanger.h"

void ParentChanger::Start() {
    engine::GameObject* former = gameObject()->parent();
    // The local transform is kept, so the object takes its place within the new parent.
    if (mainParent) gameObject()->SetParent(mainParent.get());
    if (former) engine::GameObject::Destroy(former);
}
