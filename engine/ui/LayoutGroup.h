#pragma once
// Places the active children of its object: in a column, in a row, or in a grid. Children are
// anchored at the top left of the group; a group can size them across (control) and can fit its
// own length to its content (a scrolling list's content).

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine::ui {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
public:
    static constexpr std::string_view StaticTypeName = "LayoutGroup";
    std::string_view TypeName() const override { return StaticTypeName; }

    Padding padding;
    float spacing = 0;
    // Children get the group's inner width (column) or height (row).
    bool controlChildAcross = true;
    // The group's own height (column) or width (row, grid: height) follows its content.
    bool fitContent = false;

    virtual void Apply() = 0;

protected:
    std::vector<RectTransform*> Children() const;
    static void Place(RectTransform* child, float left, float top, float width, float height);
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    void Apply() override;
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
public:
    void Apply() override;
};

class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
public:
    Vector2 cellSize{100, 100};
    Vector2 cellSpacing{0, 0};
    // Columns per row; 0 fits as many as the width allows.
    int columns = 0;
    void Apply() override;
};

} // namespace engine::ui
