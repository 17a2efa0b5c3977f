#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/DrawList.hpp"
#include "engine/Node.hpp"
#include "engine/ParticleEmitter.hpp"

namespace engine {

class Texture;

// A particle system from a description file: emits from its own position and draws each particle
// as a square of the description's picture, tinted and faded by the particle's colour. Particles
// live in the node's space, so they move with it. A missing or broken description, or a missing
// picture, is logged once: the system then draws nothing, and one without a description counts as
// finished at once.
class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& descriptionFile);

  bool initWithFile(const std::string& descriptionFile);
  std::string getDescription() const override { return "ParticleSystem"; }

  // When set, the system removes itself from its parent once it has finished.
  void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

  // Stops emitting now; particles in flight live out their lives.
  void stopSystem();
  void resetSystem();
  // Still emitting.
  bool isActive() const { return emitter_ && emitter_->isActive(); }
  // Done emitting and no particle left.
  bool isFinished() const { return !emitter_ || emitter_->isFinished(); }
  size_t getParticleCount() const { return emitter_ ? emitter_->getParticleCount() : 0; }

  const std::string& getFileName() const { return fileName_; }
  const std::shared_ptr<Texture>& getTexture() const { return texture_; }
  const ParticleEmitter* getEmitter() const { return emitter_ ? &*emitter_ : nullptr; }

  void update(float dt) override;
  void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

 private:
  std::string fileName_;
  std::optional<ParticleEmitter> emitter_;
  std::shared_ptr<Texture> texture_;
  BlendMode blend_ = BlendMode::Alpha;
  bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
