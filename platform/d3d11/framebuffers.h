// GL framebuffer objects for sets of render-target and depth-stencil views, made once per
// distinct set and kept until a texture in them goes away.
#pragma once

#include <d3d11.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace plat {

struct Attachment {
  uint64_t serial = 0;  // of the texture; 0 for an empty slot
  GLuint texture = 0;
  GLuint mip = 0;
  bool operator==(const Attachment& o) const { return serial == o.serial && mip == o.mip; }
};

struct AttachmentSet {
  std::array<Attachment, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> color{};
  Attachment depth;
  bool depth_has_stencil = false;
  bool operator==(const AttachmentSet& o) const { return color == o.color && depth == o.depth; }
  bool Uses(uint64_t serial) const;
};

class FramebufferCache {
 public:
  FramebufferCache() = default;
  FramebufferCache(const FramebufferCache&) = delete;
  FramebufferCache& operator=(const FramebufferCache&) = delete;
  ~FramebufferCache();  // the GL context must be current

  GLuint Get(const AttachmentSet& set);
  // The same, for a draw: remembered as the latest framebuffer drawn through.
  GLuint GetForDraw(const AttachmentSet& set);
  // The framebuffer drawn through last that holds `a` as a colour attachment (its draw
  // buffer in *draw_buffer, when given) or, with `depth`, as its depth attachment; 0 when none
  // does.
  // A clear made through it joins the draws that follow in the driver's pass over the
  // target, where a framebuffer of its own would make the driver write the target twice.
  GLuint LastDrawnWith(const Attachment& a, bool depth, GLint* draw_buffer = nullptr) const;
  // Deletes the framebuffers that use the texture, telling `deleted` each name.
  template <class Deleted>
  void Forget(uint64_t texture_serial, Deleted deleted) {
    for (size_t i = 0; i < entries_.size();) {
      if (entries_[i].set.Uses(texture_serial)) {
        deleted(entries_[i].fbo);
        glDeleteFramebuffers(1, &entries_[i].fbo);
        entries_[i] = entries_.back();
        entries_.pop_back();
      } else {
        ++i;
      }
    }
  }

 private:
  struct Entry {
    AttachmentSet set;
    GLuint fbo;
    uint64_t drawn;  // when it was last drawn through; 0: never
  };
  Entry& Find(const AttachmentSet& set);
  std::vector<Entry> entries_;
  uint64_t draws_ = 0;
};

}  // namespace plat
