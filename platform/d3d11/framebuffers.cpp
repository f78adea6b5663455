// The framebuffer cache: a short list searched linearly, since a program uses a handful of
// target sets.
#include "framebuffers.h"

#include <algorithm>

namespace plat {

bool AttachmentSet::Uses(uint64_t serial) const {
  if (depth.serial == serial) return true;
  for (const Attachment& a : color)
    if (a.serial == serial) return true;
  return false;
}

FramebufferCache::~FramebufferCache() {
  for (Entry& e : entries_) glDeleteFramebuffers(1, &e.fbo);
}

GLuint FramebufferCache::Get(const AttachmentSet& set) {
  return Find(set).fbo;
}

GLuint FramebufferCache::GetForDraw(const AttachmentSet& set) {
  Entry& e = Find(set);
  e.drawn = ++draws_;
  return e.fbo;
}

GLuint FramebufferCache::LastDrawnWith(const Attachment& a, bool depth, GLint* draw_buffer) const {
  const Entry* best = nullptr;
  GLint slot = 0;
  for (const Entry& e : entries_) {
    if (!e.drawn || (best && best->drawn > e.drawn)) continue;
    if (depth) {
      if (!(e.set.depth == a)) continue;
    } else {
      const auto it = std::find(e.set.color.begin(), e.set.color.end(), a);
      if (it == e.set.color.end()) continue;
      slot = static_cast<GLint>(it - e.set.color.begin());
    }
    best = &e;
    if (draw_buffer) *draw_buffer = slot;
  }
  return best ? best->fbo : 0;
}

FramebufferCache::Entry& FramebufferCache::Find(const AttachmentSet& set) {
  for (Entry& e : entries_)
    if (e.set == set) return e;
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  GLenum draw[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
  for (int i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
    const Attachment& a = set.color[i];
    draw[i] = a.serial ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    if (a.serial) glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0 + i, a.texture, a.mip);
  }
  glNamedFramebufferDrawBuffers(fbo, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, draw);
  if (set.color[0].serial) glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
  if (set.depth.serial) {
    GLenum point = set.depth_has_stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glNamedFramebufferTexture(fbo, point, set.depth.texture, set.depth.mip);
  }
  entries_.push_back({set, fbo, 0});
  return entries_.back();
}

}  // namespace plat
