/*
 * Builds the game's sound clips as code, with no sample files behind them. A recipe makes a silent
 * buffer of the clip's length, adds voices at offsets given in seconds, and returns it. Voices sum
 * where they overlap, so the gains set the balance inside one clip; ToPcm scales by the loudest
 * sample, which leaves the final loudness to the peak it is given. Voices end within their buffer,
 * so a voice made longer or later needs a longer buffer too. The table at the end ties clip names
 * to recipes, and nothing is rendered until an entry's make is called.
 */
#include "sound-synth/Effects.h"

#include <cmath>

namespace sound {

namespace {

// C major, by MIDI number.
constexpr float C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, B5 = 83, C6 = 84, D6 = 86, E6 = 88, G6 = 91;
// Being floats, these can be shifted by semitones or parts of one: C4 - 12 is 48, an octave down,
// and C4 - 11.5 lies half a semitone above that.
constexpr float C4 = 60, E4 = 64, F4 = 65, G4 = 67, A4 = 69;

Buffer Click() {
    auto b = Buffer::Seconds(0.07f);
    // With a decay of 60 per second the level is down to exp(-3), about 5%, when the 20 ms release
    // starts at 0.05 s, so it reads as a tick and not a note.
    Blip(b, 0, 0.07f, 1400, 900, 1.0f, 60);
    return b;
}

// Selecting a piece: a small rising bubble; the three variants differ in pitch.
Buffer Select(float hz) {
    auto b = Buffer::Seconds(0.12f);
    // A factor of 1.8 is a rise of about ten semitones: from C5, 523 Hz climbs to about 942 Hz.
    Blip(b, 0, 0.12f, hz, hz * 1.8f, 1.0f, 30, 0.006f);
    return b;
}

// A move: a rounder "bloop" that dips and comes back up.
Buffer Move(float hz) {
    auto b = Buffer::Seconds(0.18f);
    Blip(b, 0, 0.06f, hz * 1.3f, hz * 0.8f, 0.8f, 20, 0.005f);
    // Starts 10 ms before the dip ends, while that one is in its release, so the two glides join
    // without a gap.
    Blip(b, 0.05f, 0.13f, hz * 0.9f, hz * 1.5f, 1.0f, 22, 0.008f);
    return b;
}

// Taking over enemies: one pop per taken piece (four for four and more), climbing in pitch.
Buffer Pop(int count) {
    // The count must be 1 to 4, as it indexes the four notes below. Four pops need 0.12 + 3 *
    // 0.055 = 0.285 s.
    const float step = 0.055f;
    auto b = Buffer::Seconds(0.12f + step * static_cast<float>(count - 1));
    const float notes[] = {G5, A5, C6, E6};
    for (int i = 0; i < count; ++i) {
        const float hz = NoteHz(notes[i]);
        Blip(b, step * static_cast<float>(i), 0.12f, hz * 0.6f, hz * 1.2f, 1.0f, 28, 0.003f);
    }
    // The fixed seed makes the noise, and so the clip, the same on each render.
    Noise noise(7);
    Puff(b, 0, 0.03f, 0.15f, 0.8f, noise);
    return b;
}

Buffer GameFound() {
    auto b = Buffer::Seconds(0.45f);
    Mallet(b, 0.00f, NoteHz(C5), 0.8f, 0.3f);
    Mallet(b, 0.08f, NoteHz(E5), 0.8f, 0.3f);
    // The last two lengths are 0.29 so that they end with the buffer: 0.16 + 0.29 = 0.45 s.
    Mallet(b, 0.16f, NoteHz(G5), 0.8f, 0.29f);
    Bell(b, 0.16f, NoteHz(C6), 0.5f, 0.29f);
    return b;
}

Buffer TimerWarnTick() {
    auto b = Buffer::Seconds(0.08f);
    // Equal start and end pitches make the glide ratio 1, a steady tone; the 1 ms attack gives it
    // a hard edge.
    Blip(b, 0, 0.08f, NoteHz(E6), NoteHz(E6), 1.0f, 55, 0.001f);
    return b;
}

Buffer Hello() {
    auto b = Buffer::Seconds(0.3f);
    Blip(b, 0.00f, 0.12f, NoteHz(G5), NoteHz(A5), 0.9f, 12);
    // Slides up into C6 from a little under a semitone below, starting 10 ms before the first
    // syllable ends.
    Blip(b, 0.11f, 0.19f, NoteHz(C6) * 0.95f, NoteHz(C6), 1.0f, 12);
    return b;
}

Buffer Laugh() {
    auto b = Buffer::Seconds(0.4f);
    for (int i = 0; i < 4; ++i) {
        const float hz = NoteHz(E5 - static_cast<float>(i));
        // Notes start 90 ms apart but last 80 ms; the 10 ms of silence between them separates the
        // "ha"s.
        Blip(b, 0.09f * static_cast<float>(i), 0.08f, hz * 1.2f, hz, 0.9f, 20, 0.005f);
    }
    return b;
}

Buffer Cry() {
    auto b = Buffer::Seconds(0.45f);
    // A falling, wobbling whimper: the wobble is a glide up and down in small steps.
    for (int i = 0; i < 3; ++i) {
        // Each glide falls about 2.8 semitones and the next begins 3 below the last one's start,
        // so the pitch carries on down almost without a jump.
        const float hz = NoteHz(A5 - 3.0f * static_cast<float>(i));
        Blip(b, 0.14f * static_cast<float>(i), 0.17f, hz, hz * 0.85f, 0.9f, 6, 0.02f);
    }
    return b;
}

Buffer Angry() {
    auto b = Buffer::Seconds(0.35f);
    // A low grumble: close notes beating against each other.
    Blip(b, 0, 0.35f, NoteHz(C4 - 12), NoteHz(C4 - 13), 0.8f, 5, 0.01f);
    // Half a semitone above the first note: about 134.6 Hz against 130.8 Hz, which beats nearly
    // four times a second.
    Blip(b, 0, 0.35f, NoteHz(C4 - 11.5f), NoteHz(C4 - 12.5f), 0.6f, 5, 0.01f);
    Blip(b, 0, 0.15f, NoteHz(G4 - 12), NoteHz(E4 - 12), 0.5f, 8, 0.01f);
    Blip(b, 0.17f, 0.18f, NoteHz(G4 - 12), NoteHz(E4 - 12), 0.5f, 8, 0.01f);
    return b;
}

Buffer Think() {
    auto b = Buffer::Seconds(0.4f);
    Blip(b, 0.00f, 0.18f, NoteHz(E5), NoteHz(E5), 0.7f, 6, 0.03f);
    // The factor 1.03 bends the second note up by about half a semitone, like a question.
    Blip(b, 0.20f, 0.20f, NoteHz(G5), NoteHz(G5) * 1.03f, 0.8f, 6, 0.03f);
    return b;
}

Buffer ThumbsUp() {
    auto b = Buffer::Seconds(0.32f);
    Blip(b, 0, 0.14f, NoteHz(C5), NoteHz(C6), 0.8f, 10);
    // Enters 20 ms before the glide reaches C6, so the bell covers its release.
    Bell(b, 0.12f, NoteHz(G6), 0.5f, 0.2f);
    return b;
}

Buffer Message() {
    auto b = Buffer::Seconds(0.32f);
    Bell(b, 0.00f, NoteHz(E6), 0.7f, 0.3f);
    Bell(b, 0.10f, NoteHz(B5), 0.6f, 0.22f);
    return b;
}

// A bright climb to the octave with a held chord.
Buffer Win() {
    auto b = Buffer::Seconds(1.5f);
    const float run[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) Mallet(b, 0.12f * static_cast<float>(i), NoteHz(run[i]), 0.8f, 0.5f);
    // The chord enters at 0.48 s, one 0.12 s step after the run's last note, and keeps the run's
    // pulse.
    for (float n : {C5, E5, G5}) Pad(b, 0.48f, 1.0f, NoteHz(n), 0.25f);
    Bell(b, 0.48f, NoteHz(C6), 0.6f, 1.0f);
    Bell(b, 0.6f, NoteHz(G6), 0.25f, 0.9f);
    // Echo repeats what the buffer already holds, so it has to follow all the voices.
    Echo(b, 0.11f, 0.25f, 2);
    return b;
}

// A gentle slide down that ends on a soft minor chord: sorry, not sad.
Buffer Lose() {
    auto b = Buffer::Seconds(1.5f);
    // D5 - 12 is D4, so the run steps down G, F, E, D and the mallet at 0.64 s completes it on C4.
    const float run[] = {G4, F4, E4, D5 - 12};
    for (int i = 0; i < 4; ++i) Mallet(b, 0.16f * static_cast<float>(i), NoteHz(run[i]), 0.8f, 0.6f);
    for (float n : {A4 - 12, C4, E4}) Pad(b, 0.64f, 0.86f, NoteHz(n), 0.25f);
    Mallet(b, 0.64f, NoteHz(C4), 0.7f, 0.86f);
    Echo(b, 0.12f, 0.2f, 2);
    return b;
}

Buffer Purchase() {
    auto b = Buffer::Seconds(0.4f);
    Bell(b, 0.00f, NoteHz(B5), 0.7f, 0.2f);
    Bell(b, 0.07f, NoteHz(E6), 0.9f, 0.33f);
    Noise noise(3);
    Puff(b, 0.07f, 0.2f, 0.08f, 1.0f, noise);
    return b;
}

Buffer ChatMessage() {
    auto b = Buffer::Seconds(0.2f);
    Blip(b, 0, 0.2f, NoteHz(A5), NoteHz(D6), 0.9f, 14, 0.005f);
    return b;
}

Buffer Online() {
    auto b = Buffer::Seconds(0.36f);
    Noise noise(11);
    Puff(b, 0, 0.2f, 0.2f, 0.4f, noise);
    Blip(b, 0.0f, 0.18f, NoteHz(G4), NoteHz(G5), 0.6f, 8, 0.02f);
    // Starts 30 ms before the rising glide ends and takes over from it.
    Bell(b, 0.15f, NoteHz(D6), 0.7f, 0.21f);
    return b;
}

// A rubbery squeak: a pitch that bends up and back.
Buffer Squeeze(float hz, float length) {
    auto b = Buffer::Seconds(length);
    Blip(b, 0, length * 0.5f, hz, hz * 1.6f, 0.9f, 4, 0.01f);
    // Begins at the pitch the first glide ends on, 1.6 times hz, and overlaps it by 5% of the
    // length (13 ms for a 0.26 s clip), which hides the join.
    Blip(b, length * 0.45f, length * 0.55f, hz * 1.6f, hz * 1.2f, 0.8f, 6, 0.01f);
    return b;
}

Buffer SqueezeRage() {
    auto b = Buffer::Seconds(0.5f);
    // Quick squeaks, each higher: a struggle.
    for (int i = 0; i < 5; ++i) {
        const float hz = NoteHz(G5 + 2.0f * static_cast<float>(i));
        Blip(b, 0.09f * static_cast<float>(i), 0.1f, hz, hz * 1.4f, 0.8f, 8, 0.008f);
    }
    return b;
}

}  // namespace

const std::vector<Effect>& Effects() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The lambdas fix a recipe's arguments and must stay captureless to convert to the
    // plain function pointer in Effect. Entries without a third value take the default level of
    // 0.8.
    static const std::vector<Effect> effects{
        {"Click", Click},
        {"PieceClick1_1", [] { return Select(NoteHz(C5)); }},
        {"PieceClick1_2", [] { return Select(NoteHz(E5)); }},
        {"PieceClick1_3", [] { return Select(NoteHz(G5)); }},
        {"PieceClick2_1", [] { return Move(NoteHz(C5)); }},
        {"PieceClick2_2", [] { return Move(NoteHz(D5)); }},
        {"PieceClick2_3", [] { return Move(NoteHz(E5)); }},
        {"EnemyPop1", [] { return Pop(1); }},
        {"EnemyPop2", [] { return Pop(2); }},
        {"EnemyPop3", [] { return Pop(3); }},
        {"EnemyPop4", [] { return Pop(4); }},
        {"GameFound", GameFound},
        {"TimerWarnTick", TimerWarnTick},
        {"Hello", Hello, 0.7f},
        {"Laugh", Laugh, 0.7f},
        {"Cry", Cry, 0.6f},
        {"Angry", Angry},
        {"Think", Think, 0.6f},
        {"ThumbsUp", ThumbsUp, 0.7f},
        {"Message", Message},
        {"Win", Win},
        {"Lose", Lose},
        {"Purchase", Purchase},
        {"ChatMessage", ChatMessage},
        {"Online", Online},
        {"Squeeze1", [] { return Squeeze(NoteHz(E5), 0.26f); }, 0.6f},
        {"Squeeze2", [] { return Squeeze(NoteHz(A5), 0.22f); }, 0.6f},
        {"SqueezeRage", SqueezeRage, 0.6f},
    };
    return effects;
}

}  // namespace sound
