// The walk of a JPEG stream's entropy-coded data: every scan's codes read
// as the decoder reads them, without the arithmetic that turns them into
// pixels, to learn whether the data holds the whole picture.
#include "pictures/jpeg_scan.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace pictures {

namespace {

// The bytes of a stream, read a chunk at a time.
class Bytes {
public:
    explicit Bytes(QIODevice& in) : in_(in), buffer_(std::size_t(1) << 16) {}
    // The next byte; -1 at the end of the stream or when a read fails.
    int next() {
        if (at_ == got_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[std::size_t(at_++)]);
    }
    bool skip(qint64 n) {
        while (n > 0) {
            if (at_ == got_ && !fill()) return false;
            const qint64 step = std::min(n, got_ - at_);
            at_ += step;
            n -= step;
        }
        return true;
    }
    // The next two bytes as a big-endian number; -1 at the end.
    int u16() {
        const int high = next(), low = next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }

private:
    bool fill() {
        got_ = std::max<qint64>(0, in_.read(buffer_.data(), qint64(buffer_.size())));
        at_ = 0;
        return got_ > 0;
    }
    QIODevice& in_;
    std::vector<char> buffer_;
    qint64 at_ = 0, got_ = 0;
};

// A Huffman table as a segment defines it: codes of 1 to 16 bits, given
// in order of length (the canonical code of the JPEG format).
class HuffmanTable {
public:
    // False when the counts and values do not make a code.
    bool define(const std::array<int, 17>& counts, const std::vector<int>& values) {
        values_ = values;
        int code = 0, index = 0;
        for (int length = 1; length <= 16; ++length) {
            first_index_[length] = index;
            first_code_[length] = code;
            code += counts[std::size_t(length)];
            index += counts[std::size_t(length)];
            last_code_[length] = code - 1;  // below first_code_ when there are none of this length
            if (code > (1 << length)) return false;
            code <<= 1;
        }
        defined_ = index == int(values.size());
        return defined_;
    }
    bool defined() const { return defined_; }
    // The value of the code at the top of bits (16 of them, the first in
    // the highest place) and its length; length 0 when no code matches.
    std::pair<int, int> decode(std::uint32_t bits) const {
        for (int length = 1; length <= 16; ++length) {
            const int code = int(bits >> (16 - length));
            if (code >= first_code_[length] && code <= last_code_[length])
                return {values_[std::size_t(first_index_[length] + code - first_code_[length])], length};
        }
        return {0, 0};
    }

private:
    std::array<int, 17> first_code_{}, last_code_{}, first_index_{};
    std::vector<int> values_;
    bool defined_ = false;
};

// What a walk ended on.
enum class End { ok, marker, stream_end, bad_code };

// The entropy-coded bits of a scan, stuffed zero bytes (FF 00) taken out.
// A marker ends them: after it, no bits are left to read.
class Bits {
public:
    explicit Bits(Bytes& bytes) : bytes_(bytes) {}

    // At least n bits (n <= 25) in the buffer, or how the data ended before.
    End need(int n) {
        while (count_ < n) {
            if (marker_ >= 0) return End::marker;
            int b = bytes_.next();
            if (b < 0) return End::stream_end;
            if (b == 0xFF) {
                int after = bytes_.next();
                while (after == 0xFF) after = bytes_.next();
                if (after < 0) return End::stream_end;
                if (after != 0) {
                    marker_ = after;
                    return End::marker;
                }
            }
            buffer_ = buffer_ << 8 | std::uint32_t(b);
            count_ += 8;
        }
        return End::ok;
    }
    End skip(int n) {
        if (n == 0) return End::ok;
        if (const End e = need(n); e != End::ok) return e;
        count_ -= n;
        return End::ok;
    }
    End read(int n, int& value) {
        value = 0;
        if (n == 0) return End::ok;
        if (const End e = need(n); e != End::ok) return e;
        count_ -= n;
        value = int(buffer_ >> count_ & ((1u << n) - 1));
        return End::ok;
    }
    // A code of table, as the decoder reads it: a code that the data's last
    // bits hold whole is read, however few bits follow it.
    End decode(const HuffmanTable& table, int& value) {
        const End e = need(16);
        if (e != End::ok && count_ == 0) return e;
        const int have = std::min(count_, 16);
        const std::uint32_t top = std::uint32_t(buffer_ >> (count_ - have)) << (16 - have) & 0xFFFF;
        const auto [v, length] = table.decode(top);
        if (length == 0 || length > have) return length == 0 && have == 16 ? End::bad_code : (e == End::ok ? End::bad_code : e);
        count_ -= length;
        value = v;
        return End::ok;
    }
    // Drops the bits left of the byte under way and steps over any bytes up
    // to the next marker (extraneous bytes, which cameras leave): the
    // marker, or -1 at the end of the stream.
    int next_marker() {
        count_ = 0;
        buffer_ = 0;
        while (marker_ < 0) {
            const int b = bytes_.next();
            if (b < 0) return -1;
            if (b != 0xFF) continue;
            int after = bytes_.next();
            while (after == 0xFF) after = bytes_.next();
            if (after < 0) return -1;
            if (after != 0) marker_ = after;
        }
        return std::exchange(marker_, -1);
    }

private:
    Bytes& bytes_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
    int marker_ = -1;  // the marker that ended the data, not yet taken
};

struct Component {
    int id = 0, h = 1, v = 1;
    int table = 0;        // its quantisation table
    int dc = 0;           // the last block's DC coefficient, as coded (quantised, point-shifted)
    qint64 blocks_across = 0, blocks_down = 0;  // of the component alone
    std::array<int, 64> last_point{};           // per coefficient: the last scan's point (Al); -1 before any
    bool scanned = false;
    std::vector<std::uint64_t> nonzero;         // progressive: per block, bit k set once coefficient k is
};

// More blocks than these are not followed coefficient by coefficient (a
// refining scan is then not walked): 8 bytes a block, 100 MB at most, for a
// picture of 16384 x 16384 pixels in three full components.
constexpr qint64 kMostFollowedBlocks = qint64(16384 / 8) * (16384 / 8) * 3;

class Walk {
public:
    explicit Walk(QIODevice& in) : bytes_(in), bits_(bytes_) {}

    JpegDamage run() {
        if (bytes_.next() != 0xFF || bytes_.next() != 0xD8) return JpegDamage::none;
        int marker = -1;
        for (;;) {
            if (marker < 0) marker = next_header_marker();
            if (marker < 0) return JpegDamage::cut_short;
            const int m = std::exchange(marker, -1);
            if (m == 0xD9) return ended();
            if ((m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;
            if (m == 0xD8) return JpegDamage::none;  // left to the decoder, which refuses it
            const int length = bytes_.u16();
            if (length < 2) return JpegDamage::cut_short;
            const JpegDamage d = segment(m, length - 2, marker);
            if (d != JpegDamage::none || stop_) return d;
        }
    }

private:
    // The next marker between segments, bytes that are not one stepped
    // over; -1 at the end.
    int next_header_marker() {
        for (;;) {
            int b = bytes_.next();
            if (b < 0) return -1;
            if (b != 0xFF) continue;
            while (b == 0xFF) b = bytes_.next();
            if (b != 0) return b;
        }
    }

    // A segment of length bytes after its marker m. A scan sets after to the
    // marker that ended its data.
    JpegDamage segment(int m, int length, int& after) {
        switch (m) {
        case 0xC0: case 0xC1: case 0xC2: return frame(m, length);
        case 0xC4: return tables(length);
        case 0xDB: return quantisation(length);
        case 0xDD: {
            if (length < 2) return skip(length);
            restart_interval_ = bytes_.u16();
            return restart_interval_ < 0 ? JpegDamage::cut_short : skip(length - 2);
        }
        case 0xDA: return scan(length, after);
        default:
            // Another kind of frame (lossless, hierarchical, arithmetic
            // codes): its data is not walked here.
            if (m >= 0xC3 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) stop_ = true;
            return skip(length);
        }
    }

    JpegDamage skip(qint64 n) { return bytes_.skip(n) ? JpegDamage::none : JpegDamage::cut_short; }

    JpegDamage frame(int m, int length) {
        if (!components_.empty() || length < 6) return unwalked();  // a second frame is the decoder's to refuse
        progressive_ = m == 0xC2;
        precision_ = bytes_.next();
        const int height = bytes_.u16(), width = bytes_.u16(), count = bytes_.next();
        if (count < 0) return JpegDamage::cut_short;
        if (height <= 0 || width <= 0 || count < 1 || count > 4 || length != 6 + 3 * count) return unwalked();
        for (int i = 0; i < count; ++i) {
            Component c;
            c.id = bytes_.next();
            const int sampling = bytes_.next();
            c.table = bytes_.next();
            if (c.table < 0) return JpegDamage::cut_short;
            if (c.table > 3) return unwalked();
            c.h = sampling >> 4, c.v = sampling & 15;
            if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return unwalked();
            c.last_point.fill(-1);
            components_.push_back(c);
        }
        for (const Component& c : components_) max_h_ = std::max(max_h_, c.h), max_v_ = std::max(max_v_, c.v);
        qint64 blocks = 0;
        for (Component& c : components_) {
            const qint64 across = (qint64(width) * c.h + max_h_ - 1) / max_h_;
            const qint64 down = (qint64(height) * c.v + max_v_ - 1) / max_v_;
            c.blocks_across = (across + 7) / 8;
            c.blocks_down = (down + 7) / 8;
            blocks += c.blocks_across * c.blocks_down;
        }
        follow_ = blocks <= kMostFollowedBlocks;
        mcus_across_ = (width + 8 * max_h_ - 1) / (8 * max_h_);
        mcus_down_ = (height + 8 * max_v_ - 1) / (8 * max_v_);
        return JpegDamage::none;
    }

    JpegDamage unwalked() {
        stop_ = true;
        return JpegDamage::none;
    }

    // The DC steps of the quantisation tables (their first entries).
    JpegDamage quantisation(int length) {
        while (length > 0) {
            const int kind = bytes_.next();
            const bool wide = kind >> 4;  // 16-bit entries
            const int first = wide ? bytes_.u16() : bytes_.next();
            if (first < 0) return JpegDamage::cut_short;
            length -= wide ? 129 : 65;
            if ((kind & 15) > 3 || (kind >> 4) > 1 || length < 0) return unwalked();
            dc_step_[std::size_t(kind & 15)] = first;
            if (!bytes_.skip(wide ? 126 : 63)) return JpegDamage::cut_short;
        }
        return JpegDamage::none;
    }

    JpegDamage tables(int length) {
        while (length > 0) {
            const int kind = bytes_.next();
            std::array<int, 17> counts{};
            int total = 0;
            for (int l = 1; l <= 16; ++l) total += counts[std::size_t(l)] = bytes_.next();
            if (kind < 0 || counts[16] < 0) return JpegDamage::cut_short;
            length -= 17;
            if (total > 256 || total > length || (kind >> 4) > 1 || (kind & 15) > 3) return unwalked();
            std::vector<int> values(static_cast<std::size_t>(total));
            for (int& v : values) v = bytes_.next();
            if (total > 0 && values.back() < 0) return JpegDamage::cut_short;
            length -= total;
            HuffmanTable& table = (kind >> 4 ? ac_ : dc_)[std::size_t(kind & 15)];
            if (!table.define(counts, values)) return unwalked();
        }
        return length == 0 ? JpegDamage::none : unwalked();
    }

    struct ScanPart {
        Component* component;
        const HuffmanTable* dc;
        const HuffmanTable* ac;
    };

    JpegDamage scan(int length, int& after) {
        const int count = bytes_.next();
        if (count < 0) return JpegDamage::cut_short;
        if (components_.empty() || count < 1 || count > 4 || length != 4 + 2 * count) return unwalked();
        std::vector<ScanPart> parts;
        for (int i = 0; i < count; ++i) {
            const int id = bytes_.next(), choice = bytes_.next();
            if (choice < 0) return JpegDamage::cut_short;
            const auto c = std::find_if(components_.begin(), components_.end(), [&](const Component& k) { return k.id == id; });
            if (c == components_.end() || (choice >> 4) > 3 || (choice & 15) > 3) return unwalked();
            parts.push_back({&*c, &dc_[std::size_t(choice >> 4)], &ac_[std::size_t(choice & 15)]});
        }
        start_ = bytes_.next(), end_ = bytes_.next();
        for (ScanPart& p : parts) p.component->dc = 0;
        const int points = bytes_.next();
        if (points < 0) return JpegDamage::cut_short;
        high_ = points >> 4, low_ = points & 15;
        if (!scan_fits(parts)) return unwalked();
        if (progressive_ && !progression(parts)) return JpegDamage::damaged;
        for (ScanPart& p : parts) p.component->scanned = true;
        const JpegDamage d = walk_scan(parts);
        if (d != JpegDamage::none) return d;
        after = bits_.next_marker();
        return after < 0 ? JpegDamage::cut_short : JpegDamage::none;
    }

    // True when the decoder takes the scan's header, with the tables it needs.
    bool scan_fits(const std::vector<ScanPart>& parts) const {
        if (parts.size() > 1) {
            int blocks = 0;
            for (const ScanPart& p : parts) blocks += p.component->h * p.component->v;
            if (blocks > 10) return false;
        }
        const bool dc = start_ == 0, first = high_ == 0;
        if (!progressive_) {
            if (start_ != 0 || end_ != 63 || high_ != 0 || low_ != 0) return false;
        } else if (start_ > end_ || end_ > 63 || (dc && end_ != 0) || (!dc && parts.size() != 1) || low_ > 13 ||
                   (!first && high_ != low_ + 1)) {
            return false;
        }
        for (const ScanPart& p : parts) {
            if ((!progressive_ || (dc && first)) && !p.dc->defined()) return false;
            if ((!progressive_ || !dc) && !p.ac->defined()) return false;
            if (progressive_ && !dc && !first && !follow_) return false;
        }
        return true;
    }

    // The progression of each coefficient: a first scan once, then each
    // refining scan one bit further. False when a scan breaks it.
    bool progression(const std::vector<ScanPart>& parts) {
        for (const ScanPart& p : parts) {
            if (start_ > 0 && p.component->last_point[0] < 0) return false;  // no band before the DC's first scan
            for (int k = start_; k <= end_; ++k) {
                int& last = p.component->last_point[std::size_t(k)];
                if (high_ == 0 ? last >= 0 : last != high_) return false;
                last = low_;
            }
        }
        return true;
    }

    JpegDamage walk_scan(std::vector<ScanPart>& parts) {
        const bool interleaved = parts.size() > 1;
        const Component& only = *parts.front().component;
        const qint64 across = interleaved ? mcus_across_ : only.blocks_across;
        const qint64 mcus = across * (interleaved ? mcus_down_ : only.blocks_down);
        int next_restart = 0;
        qint64 left = restart_interval_;
        eob_run_ = 0;
        for (qint64 mcu = 0; mcu < mcus; ++mcu) {
            if (restart_interval_ > 0 && left == 0) {
                const int marker = bits_.next_marker();
                if (marker < 0) return JpegDamage::cut_short;
                if (marker != 0xD0 + next_restart) return JpegDamage::damaged;
                next_restart = (next_restart + 1) & 7;
                left = restart_interval_;
                eob_run_ = 0;
                for (ScanPart& p : parts) p.component->dc = 0;
            }
            --left;
            for (ScanPart& p : parts) {
                const int across_mcu = interleaved ? p.component->h : 1, down_mcu = interleaved ? p.component->v : 1;
                for (int by = 0; by < down_mcu; ++by)
                    for (int bx = 0; bx < across_mcu; ++bx) {
                        const qint64 block = (mcu / across) * p.component->blocks_across + mcu % across;
                        const End e = this->block(p, interleaved ? -1 : block);
                        if (e == End::stream_end) return JpegDamage::cut_short;
                        if (e != End::ok) return JpegDamage::damaged;
                    }
            }
        }
        return JpegDamage::none;
    }

    End block(ScanPart& p, qint64 index) {
        if (!progressive_) return sequential_block(p);
        if (start_ == 0) return high_ != 0 ? bits_.skip(1) : dc_difference(p);
        return high_ == 0 ? first_ac_block(p, index) : refining_ac_block(p, index);
    }

    // A block's DC coefficient, coded as the difference from the block's
    // before. Samples of 8 bits give DC coefficients of at most 1024 in
    // size (8 times the mean of the block, less 128); one far outside that
    // is no picture's, but the sign of codes read out of step, where data
    // was lost or overwritten: the decoder clamps it to black or white and
    // says nothing. The tolerance takes in an encoder's rounding.
    End dc_difference(ScanPart& p) {
        int size = 0, bits = 0;
        End e = bits_.decode(*p.dc, size);
        if (e != End::ok) return e;
        size &= 15;
        if ((e = bits_.read(size, bits)) != End::ok) return e;
        const int difference = size == 0 ? 0 : bits >= (1 << (size - 1)) ? bits : bits - (1 << size) + 1;
        Component& c = *p.component;
        c.dc += difference;
        const qint64 step = dc_step_[std::size_t(c.table)];
        if (step > 0 && precision_ == 8 && std::abs(qint64(c.dc) << low_) * step > 1024 + 64 + (step << low_))
            return End::bad_code;
        return End::ok;
    }

    End sequential_block(ScanPart& p) {
        End e = dc_difference(p);
        for (int k = 1; e == End::ok && k < 64; ++k) {
            int symbol = 0;
            if ((e = bits_.decode(*p.ac, symbol)) != End::ok) break;
            const int run = symbol >> 4, bits = symbol & 15;
            if (bits != 0) {
                k += run;
                e = bits_.skip(bits);
            } else if (run == 15) {
                k += 15;
            } else {
                break;  // end of block
            }
        }
        return e;
    }

    void mark(Component& c, qint64 index, int k) {
        if (index < 0) return;
        if (std::size_t(index) >= c.nonzero.size()) c.nonzero.resize(std::size_t(index) + 1);
        c.nonzero[std::size_t(index)] |= std::uint64_t(1) << k;
    }
    bool marked(const Component& c, qint64 index, int k) const {
        return std::size_t(index) < c.nonzero.size() && (c.nonzero[std::size_t(index)] >> k & 1);
    }

    End end_of_bands(int run) {
        int extra = 0;
        const End e = bits_.read(run, extra);
        eob_run_ = (qint64(1) << run) + extra - 1;
        return e;
    }

    End first_ac_block(ScanPart& p, qint64 index) {
        if (eob_run_ > 0) {
            --eob_run_;
            return End::ok;
        }
        for (int k = start_; k <= end_; ++k) {
            int symbol = 0;
            if (const End e = bits_.decode(*p.ac, symbol); e != End::ok) return e;
            const int run = symbol >> 4, bits = symbol & 15;
            if (bits != 0) {
                k += run;
                if (const End e = bits_.skip(bits); e != End::ok) return e;
                if (follow_ && k <= 63) mark(*p.component, index, k);
            } else if (run == 15) {
                k += 15;
            } else {
                return end_of_bands(run);
            }
        }
        return End::ok;
    }

    // A refining scan: a bit for each coefficient that an earlier scan made
    // nonzero, wherever the codes pass one, besides the codes themselves.
    End refining_ac_block(ScanPart& p, qint64 index) {
        Component& c = *p.component;
        int k = start_;
        if (eob_run_ == 0) {
            for (; k <= end_; ++k) {
                int symbol = 0;
                if (const End e = bits_.decode(*p.ac, symbol); e != End::ok) return e;
                int run = symbol >> 4;
                const int bits = symbol & 15;
                if (bits != 0) {
                    if (bits != 1) return End::bad_code;
                    if (const End e = bits_.skip(1); e != End::ok) return e;
                } else if (run != 15) {
                    if (const End e = end_of_bands(run); e != End::ok) return e;
                    ++eob_run_;  // counted down below, for this block
                    break;
                }
                for (; k <= end_; ++k) {
                    if (marked(c, index, k)) {
                        if (const End e = bits_.skip(1); e != End::ok) return e;
                    } else if (--run < 0) {
                        break;
                    }
                }
                if (bits != 0 && k <= end_) mark(c, index, k);
            }
        }
        if (eob_run_ > 0) {
            for (; k <= end_; ++k)
                if (marked(c, index, k))
                    if (const End e = bits_.skip(1); e != End::ok) return e;
            --eob_run_;
        }
        return End::ok;
    }

    // At the end marker: every component was scanned, and in a progressive
    // picture every coefficient reached its last bit.
    JpegDamage ended() const {
        if (stop_ || components_.empty()) return JpegDamage::none;
        for (const Component& c : components_) {
            if (!c.scanned) return JpegDamage::incomplete;
            if (progressive_)
                for (int point : c.last_point)
                    if (point != 0) return JpegDamage::incomplete;
        }
        return JpegDamage::none;
    }

    Bytes bytes_;
    Bits bits_;
    std::array<HuffmanTable, 4> dc_, ac_;
    std::array<int, 4> dc_step_{};  // 0: not defined
    int precision_ = 8;             // bits a sample
    std::vector<Component> components_;
    bool progressive_ = false;
    bool follow_ = false;
    bool stop_ = false;  // a structure not walked here: what follows is the decoder's to judge
    int max_h_ = 1, max_v_ = 1;
    qint64 mcus_across_ = 0, mcus_down_ = 0;
    qint64 restart_interval_ = 0;
    int start_ = 0, end_ = 0, high_ = 0, low_ = 0;  // the scan's band and points (Ss, Se, Ah, Al)
    qint64 eob_run_ = 0;
};

}  // namespace

JpegDamage jpeg_damage(QIODevice& in) {
    return Walk(in).run();
}

}  // namespace pictures
