#pragma once
// Body parts of an animal that scale independently, and who answers their scale.
namespace florimo {

enum class TransformType { Overall = 0, Head = 1, Legs = 2, Ears = 3, Tail = 4, Neck = 5 };

// Implemented by the animal object: the current scale factor of one body part.
class IBoneScaleSource {
public:
    virtual ~IBoneScaleSource() = default;
    [[nodiscard]] virtual float BoneScaleFor(TransformType type) const = 0;
};

}  // namespace florimo
