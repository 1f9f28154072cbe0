// The sounds: the 89 names of the sound table ("sound/<name>") and the
// fixed interface sounds (bare names), each a short tone from a small
// synthesiser, encoded as MP3 with LAME.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Random.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

constexpr const char* kFile = "sounds.json";
constexpr int kSoundTableSize = 89;
// Used for the synthesiser and for both the input and the output of LAME, so the encoder has
// nothing to resample.
constexpr int kSampleRate = 22050;
constexpr int kBitRate = 48;
constexpr int kMaxMilliseconds = 20000;
constexpr double kPi = 3.14159265358979323846;

// The frequency glides from one value to the other, in hertz, over ms milliseconds; equal values
// hold a steady pitch.
struct Note {
    double from = 440, to = 440;
    int ms = 150;
};

// The initial values are the defaults for fields the JSON leaves out. With no fields at all,
// readTone adds one default Note, which gives a 440 Hz square wave of 150 ms.
struct Tone {
    std::string wave = "square";
    std::vector<Note> notes;
    double volume = 0.4;
    double noise = 0;  // share of noise mixed in
    int attackMs = 4, releaseMs = 60;
    int repeat = 1;
};

// An absent field is a success that leaves out untouched, so callers put the default in out before
// the call.
bool readNumber(const Json& obj, const char* field, double& out, const std::string& where, std::string& error) {
    if (!obj.contains(field)) return true;
    if (!obj[field].is_number()) return refuse(error, where + " " + field + ": expected a number");
    out = obj[field].get<double>();
    return true;
}

bool readTone(const Json& t, Tone& tone, const std::string& where, std::string& error) {
    if (!onlyKeys(t, {"wave", "freq", "to", "ms", "notes", "volume", "noise", "attack", "release", "repeat"}, where, error))
        return false;
    if (t.contains("wave") && !getString(t["wave"], tone.wave, where + " wave", error)) return false;
    static const char* waves[] = {"sine", "square", "saw", "triangle", "noise"};
    // The check is needed because synthesise has no branch for an unknown wave: v would stay 0 and
    // the sound would come out silent without a message.
    if (std::find(std::begin(waves), std::end(waves), tone.wave) == std::end(waves))
        return refuse(error, where + " wave: sine, square, saw, triangle or noise");
    // readNumber fills doubles only, so the whole-number fields pass through these. The casts drop
    // fractions before the range check: a repeat of 0.5 becomes 0 and is refused.
    double attack = tone.attackMs, release = tone.releaseMs, repeat = tone.repeat;
    if (!readNumber(t, "volume", tone.volume, where, error) || !readNumber(t, "noise", tone.noise, where, error) ||
        !readNumber(t, "attack", attack, where, error) || !readNumber(t, "release", release, where, error) ||
        !readNumber(t, "repeat", repeat, where, error))
        return false;
    tone.attackMs = static_cast<int>(attack);
    tone.releaseMs = static_cast<int>(release);
    tone.repeat = static_cast<int>(repeat);
    if (tone.volume < 0 || tone.volume > 1 || tone.noise < 0 || tone.noise > 1 || tone.repeat < 1 || tone.repeat > 64)
        return refuse(error, where + ": volume and noise are 0 to 1, repeat 1 to 64");
    if (t.contains("notes")) {
        // [[from, to, ms], ...] or [[freq, ms], ...]; a frequency of 0 rests
        // (noise ignores the frequency).
        for (const Json& n : t["notes"]) {
            Note note;
            if (!n.is_array() || (n.size() != 2 && n.size() != 3) || !n[0].is_number() || !n.back().is_number())
                return refuse(error, where + " notes: [freq, ms] or [from, to, ms]");
            note.from = n[0].get<double>();
            note.to = n.size() == 3 ? n[1].get<double>() : note.from;
            note.ms = n.back().get<int>();
            tone.notes.push_back(note);
        }
    } else {
        Note note;
        double ms = note.ms;
        if (!readNumber(t, "freq", note.from, where, error) || !readNumber(t, "ms", ms, where, error)) return false;
        // Set before "to" is read, so a tone with only "freq" keeps a steady pitch instead of
        // gliding to 440 Hz.
        note.to = note.from;
        if (!readNumber(t, "to", note.to, where, error)) return false;
        note.ms = static_cast<int>(ms);
        tone.notes.push_back(note);
    }
    // Both forms above are checked here. The limit covers the repeats too: notes of 150 and 100 ms
    // with repeat 4 count as 1000 ms. An empty "notes" list is refused as well.
    long total = 0;
    for (const Note& n : tone.notes) {
        if (n.ms < 1 || n.from < 0 || n.to < 0 || n.from > 10000 || n.to > 10000)
            return refuse(error, where + ": notes last at least 1 ms at 0 to 10000 Hz");
        total += n.ms;
    }
    if (tone.notes.empty() || total * tone.repeat > kMaxMilliseconds)
        return refuse(error, where + ": a sound lasts 1 ms to 20 s");
    return true;
}

// A 32-bit FNV-1a hash; the unsigned arithmetic wraps by design. The unsigned char keeps bytes
// above 127 from being sign-extended, so the seed is the same on each platform.
uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return h;
}

// Renders the notes one after another, the whole list repeat times, as mono 16-bit samples.
// Seeding the shared random generator from the name makes the noise repeatable and independent of
// the sounds built before; a renamed sound gets different noise.
std::vector<int16_t> synthesise(const Tone& tone, const std::string& name) {
    engine::RandomHelper::seed(nameSeed(name));
    std::vector<int16_t> pcm;
    for (int r = 0; r < tone.repeat; ++r) {
        for (const Note& note : tone.notes) {
            int n = note.ms * kSampleRate / 1000;
            // Lengths in samples, at least 1 because they are divisors below. A default note of
            // 150 ms has n = 3307, attack 88 and release 1323. Release is capped at n, so a short
            // note fades over its whole length.
            int attack = std::max(1, tone.attackMs * kSampleRate / 1000);
            int release = std::max(1, std::min(n, tone.releaseMs * kSampleRate / 1000));
            double phase = 0;
            for (int i = 0; i < n; ++i) {
                double t = double(i) / n;
                double freq = note.from + (note.to - note.from) * t;
                // Adding up the phase, rather than computing it from time and the current
                // frequency, keeps the wave continuous while the pitch glides. Only the fraction
                // of a cycle is kept, so phase stays from 0 up to, but not including, 1.
                phase += freq / kSampleRate;
                phase -= std::floor(phase);
                double v = 0;
                if (tone.wave == "sine") v = std::sin(2 * kPi * phase);
                else if (tone.wave == "square") v = phase < 0.5 ? 1 : -1;
                else if (tone.wave == "saw") v = 2 * phase - 1;
                else if (tone.wave == "triangle") v = 1 - 4 * std::fabs(phase - 0.5);
                // Drawn for each sample whatever the wave, so the random sequence does not depend
                // on the noise share.
                double noise = engine::RandomHelper::random01() * 2 - 1;
                if (tone.wave == "noise") v = noise;
                else v = v * (1 - tone.noise) + noise * tone.noise;
                // The envelope starts at 0 and ends near 0, which avoids clicks between notes. The
                // two ramps are multiplied, so they may overlap in a short note.
                double env = std::min(1.0, double(i) / attack) * std::min(1.0, double(n - i) / release);
                if (tone.wave != "noise" && note.from == 0 && note.to == 0) env = 0;  // a rest
                // v, env and volume each stay within -1 to 1, so the product never exceeds 32767
                // in size and fits 16 bits.
                pcm.push_back(static_cast<int16_t>(std::lround(v * env * tone.volume * 32767)));
            }
        }
    }
    return pcm;
}

bool encodeMp3(const std::vector<int16_t>& pcm, std::string& out, const std::string& name, std::string& error) {
    // The deleter closes the encoder on each return path.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) return refuse(error, name + ": LAME did not start");
    lame_set_num_channels(gf.get(), 1);
    lame_set_in_samplerate(gf.get(), kSampleRate);
    lame_set_out_samplerate(gf.get(), kSampleRate);
    lame_set_mode(gf.get(), MONO);
    lame_set_brate(gf.get(), kBitRate);
    lame_set_quality(gf.get(), 5);
    // No ID3 or VBR tags: the bytes depend on the samples alone.
    lame_set_write_id3tag_automatic(gf.get(), 0);
    lame_set_bWriteVbrTag(gf.get(), 0);
    if (lame_init_params(gf.get()) < 0) return refuse(error, name + ": LAME refused its settings");
    // The worst case LAME documents: 1.25 bytes a sample plus 7200. For 3307 samples that is 4133
    // + 7200 = 11333 bytes.
    std::vector<unsigned char> buffer(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(gf.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()), buffer.data(),
                               static_cast<int>(buffer.size()));
    if (n < 0) return refuse(error, name + ": MP3 encoding failed (" + std::to_string(n) + ")");
    out.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
    // The flush delivers the frames LAME still holds back; without it the end of the sound would
    // be missing. It reuses the buffer, so the first part must be copied to out beforehand.
    n = lame_encode_flush(gf.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (n < 0) return refuse(error, name + ": MP3 encoding failed (" + std::to_string(n) + ")");
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
    return true;
}

// Cuts at the last dot only: "a.b.mp3" gives "a.b", which Names::declare then refuses for its dot.
std::string stem(const std::string& file) {
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

// Reads the source into the context and declares the names, so that other data can refer to
// "@sound.<stem>". It must succeed before buildSounds, which uses the same parsed document. Table
// and fixed sounds share one space, so a stem may occur only once across both.
bool declareSounds(Context& c, std::string& error) {
    Declared& s = c.sounds;
    if (!c.read(kFile, s.file, error)) return false;
    if (!onlyKeys(s.file.doc, {"table", "fixed"}, kFile, error)) return false;
    const Json& table = s.file.doc.value("table", Json::array());
    // The sound table's ids are fixed by the game: a name's id is its place.
    if (!table.is_array() || table.size() != kSoundTableSize)
        return refuse(error, s.file.at("table") + ": the sound table has exactly 89 entries (ids 0 to 88)");
    for (size_t i = 0; i < table.size(); ++i) {
        std::string file, where = s.file.at("table entry " + std::to_string(i));
        // A missing "file" becomes null here, which getString refuses with a message.
        if (!getString(table[i].value("file", Json()), file, where + " file", error)) return false;
        if (!c.names.declare("sound", stem(file), static_cast<int>(i), where, error)) return false;
    }
    for (const Json& f : s.file.doc.value("fixed", Json::array())) {
        std::string file, where = s.file.at("fixed " + f.value("file", std::string()));
        int id = 0;
        if (!getString(f.value("file", Json()), file, where + " file", error) ||
            !getInt(f.value("id", Json()), id, where + " id", error))
            return false;
        if (id < 5001 || id > 5010) return refuse(error, where + " id: the fixed sounds are 5001 to 5010");
        if (!c.names.declare("sound", stem(file), id, where, error)) return false;
    }
    return true;
}

// Renders, encodes and adds each sound, stopping at the first failure. Tones are checked only
// here, not in declareSounds.
bool buildSounds(Context& c, std::string& error) {
    const SourceFile& f = c.sounds.file;
    auto build = [&](const Json& entry, const std::string& path, const std::string& where) {
        if (!onlyKeys(entry, {"file", "id", "tone"}, where, error)) return false;
        Tone tone;
        if (!readTone(entry.value("tone", Json::object()), tone, where + " tone", error)) return false;
        std::string mp3;
        if (!encodeMp3(synthesise(tone, path), mp3, path, error)) return false;
        return c.add(path, std::move(mp3), false, error);
    };
    // The direct lookups of "table" and "file" rely on declareSounds having checked that they
    // exist and hold texts.
    const Json& table = f.doc["table"];
    for (size_t i = 0; i < table.size(); ++i)
        if (!build(table[i], "sound/" + table[i]["file"].get<std::string>(), f.at("table entry " + std::to_string(i))))
            return false;
    for (const Json& entry : f.doc.value("fixed", Json::array()))
        if (!build(entry, entry["file"].get<std::string>(), f.at("fixed " + entry["file"].get<std::string>())))
            return false;
    return true;
}

}  // namespace tw::datagen
