#pragma once
// Graphic: a visible UI element (text, image) with a colour, a raycast switch and a mesh that mesh
// effects on the same object may change. RectMask2D clips raycasts to a rectangle.
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    void Awake() override;
    Ref<RectTransform> rectTransform() const;
    Ref<Canvas> canvas() const;
    // Whether a screen point hits this graphic: inside its rectangle and inside every clipping rectangle
    // above.
    virtual bool Raycast(Vector2 screenPoint) const;

    // The mesh after every enabled mesh effect on this object has modified it.
    void GetMesh(VertexHelper& vh);
    // Marks the mesh for rebuilding (effects call this when their settings change).
    void SetVerticesDirty() { ++meshVersion_; }
    int meshVersion() const { return meshVersion_; }

  protected:
    // The graphic's own mesh, before effects.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void AddQuad(VertexHelper& vh, float x0, float y0, float x1, float y1) const;

  private:
    int meshVersion_ = 0;
};

// Changes the mesh of the graphic on the same object.
class BaseMeshEffect : public Behaviour {
  public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    Ref<Graphic> graphic() const { return GetComponent<Graphic>(); }
    void OnEnable() override;
    void OnDisable() override;
};

class RectMask2D : public Behaviour {
  public:
    void Awake() override;
    bool Contains(Vector2 screenPoint) const;
};

}  // namespace engine
