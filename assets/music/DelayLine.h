// A fixed delay of whole samples on a ring buffer: the building block of the echo and the
// reverb.
#pragma once

#include <cstddef>
#include <vector>

namespace music {

class DelayLine {
 public:
  explicit DelayLine(size_t samples) : buffer_(samples == 0 ? 1 : samples, 0.0f) {}

  // The sample that went in the delay's length ago.
  float Read() const { return buffer_[position_]; }
  // Puts the next sample in; call once per sample, after Read.
  void Write(float x) {
    buffer_[position_] = x;
    if (++position_ == buffer_.size()) position_ = 0;
  }

 private:
  std::vector<float> buffer_;
  size_t position_ = 0;
};

}  // namespace music
