/*
 * Paints the gate afresh in each call from the lock's public fields and keeps no state of its own.
 * DrawParentalLock dims the screen, draws the card and hands the title and the instruction, as
 * coloured runs, to LockDrawCentred, which wraps and centres them. ParseRichText makes those runs
 * from the instruction's colour tags. Everything goes to the foreground list, above the
 * interface's windows, and the fixed measures are multiplied by the size's content scale.
 */
#include "src/service/ParentalLockView.h"

#include <imgui.h>

#include "engine/core/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/ImGuiHost.h"
#include "engine/render/Texture2D.h"
#include "src/service/ParentalLock.h"

namespace florimo {

// "Swipe <color=#05c805ff>left</color> now" gives "Swipe " in plain, "left" in green and " now" in
// plain. Spans do not nest: the first closing tag after an opening one ends it.
std::vector<RichRun> ParseRichText(const std::string& text, unsigned plain) {
    std::vector<RichRun> runs;
    size_t i = 0;
    const auto push = [&runs](std::string t, unsigned c) {
        if (!t.empty()) runs.push_back({std::move(t), c});
    };
    while (i < text.size()) {
        const size_t open = text.find("<color=", i);
        if (open == std::string::npos) break;
        const size_t tagEnd = text.find('>', open);
        const size_t close = tagEnd == std::string::npos ? std::string::npos : text.find("</color>", tagEnd);
        // 7 is the length of "<color=". The code must then be nine characters, a '#' and eight hex
        // digits.
        const std::string code = tagEnd == std::string::npos ? "" : text.substr(open + 7, tagEnd - open - 7);
        unsigned rgba = 0;
        bool ok = close != std::string::npos && code.size() == 9 && code[0] == '#';
        for (size_t k = 1; ok && k < 9; ++k) {
            const char c = code[k];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            ok = v >= 0;
            // Each digit pushes the earlier ones up by four bits, so eight fill the value with red
            // on top. A bad digit gives -1, which is added as 0 before the loop stops.
            rgba = rgba << 4 | static_cast<unsigned>(std::max(v, 0));
        }
        // Leaves `i` in front of the bad tag, so the rest of the text, later good tags included,
        // goes out as one plain run.
        if (!ok) break;
        push(text.substr(i, open - i), plain);
        // IM_COL32 packs the channels the other way round: 05c805ff becomes 0xFF05C805.
        const unsigned r = rgba >> 24 & 0xff, g = rgba >> 16 & 0xff, b = rgba >> 8 & 0xff, a = rgba & 0xff;
        push(text.substr(tagEnd + 1, close - tagEnd - 1), IM_COL32(r, g, b, a));
        i = close + 8;
    }
    push(text.substr(std::min(i, text.size())), plain);
    return runs;
}

namespace {
// Words of the runs laid out in centred lines within `width`, from `top`; returns the bottom.
float LockDrawCentred(ImDrawList* list, ImFont* font, float size, const std::vector<RichRun>& runs, float left,
                      float top, float width, float lineGap) {
    struct Word {
        std::string text;
        unsigned color;
        float w;
    };
    // A run's end also ends a word, so each word has a single colour and can be drawn in one call.
    std::vector<Word> words;
    for (const RichRun& r : runs) {
        size_t i = 0;
        while (i < r.text.size()) {
            size_t j = r.text.find(' ', i);
            if (j == std::string::npos) j = r.text.size();
            std::string w = r.text.substr(i, j - i);
            // Repeated spaces give empty words, which are dropped. The huge width limit and the
            // wrap width of 0 keep ImGui from breaking lines itself.
            if (!w.empty()) words.push_back({w, r.color, font->CalcTextSizeA(size, 1e9f, 0, w.c_str()).x});
            i = j + 1;
        }
    }
    const float space = font->CalcTextSizeA(size, 1e9f, 0, " ").x;
    size_t start = 0;
    float y = top;
    while (start < words.size()) {
        // The first word is taken without a test, so a word wider than the panel gets its own line
        // and the loop still moves on. With a width of 300 the limit is 276: words of 120 and 100
        // with a space of 10 make 230 and fit, while another of 60 would make 300 and starts the
        // next line.
        float lineWidth = words[start].w;
        size_t end = start + 1;
        while (end < words.size() && lineWidth + space + words[end].w <= width * 0.92f) lineWidth += space + words[end++].w;
        // Centres in the full width, not the 92 percent: a line of 230 in 300 starts 35 from the
        // left.
        float x = left + (width - lineWidth) / 2;
        for (size_t k = start; k < end; ++k) {
            list->AddText(font, size, ImVec2(x, y), words[k].color, words[k].text.c_str());
            x += words[k].w + space;
        }
        y += size + lineGap;
        start = end;
    }
    return y;
}
}  // namespace

void DrawParentalLock(engine::ImGuiHost& host) {
    ParentalLock* lock = ParentalLock::Current();
    if (!lock || !ParentalLock::visible) return;
    const float W = static_cast<float>(engine::Screen::width), H = static_cast<float>(engine::Screen::height);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), IM_COL32(0, 0, 0, 128));
    // During the last part of closing the panel is gone but the dimming above stays.
    if (!lock->guiActive) return;
    const ParentalLock::Scale scale = ParentalLock::ScaleOf(lock->size);
    const float s = static_cast<float>(scale.content);
    // The texture gives the panel its size but is not drawn. Without it, a Medium panel is 600 by
    // 340.
    const auto texture = engine::Resources::TryLoad<engine::Texture2D>(lock->background);
    const float w = texture ? static_cast<float>(texture->Width()) : 300 * s;
    const float h = texture ? static_cast<float>(texture->Height()) : 170 * s;
    // The panel as its background shows it: a cream card with a green rim.
    const ImVec2 a(W / 2 - w / 2, H / 2 - h / 2), b(W / 2 + w / 2, H / 2 + h / 2);
    list->AddRectFilled(a, b, IM_COL32(110, 190, 90, 255), 22 * s);
    // Inset and radius go together: 22 less 5 is 17, which keeps the rim equally wide round the
    // corners.
    list->AddRectFilled(ImVec2(a.x + 5 * s, a.y + 5 * s), ImVec2(b.x - 5 * s, b.y - 5 * s), IM_COL32(255, 253, 246, 255), 17 * s);

    const auto font = engine::Resources::TryLoad<FontAsset>("Fonts/" + lock->titleFont);
    const std::string path = font ? font->path : std::string();
    // A missing font resource, or a null from the host, ends in the interface's current font, so
    // the texts are still drawn.
    ImFont* title = path.empty() ? nullptr : host.Font(path, static_cast<float>(scale.title));
    ImFont* message = path.empty() ? nullptr : host.Font(path, static_cast<float>(scale.message));
    ImFont* fallback = ImGui::GetFont();
    const float gap = s * static_cast<float>(lock->fontPadding);
    const unsigned ink = IM_COL32(40, 48, 40, 255);
    // Looked up with find, since operator[] would add an entry to the lock's table. A missing
    // title gives no words and draws nothing.
    const auto titleIt = lock->language.find("parental-lock-title");
    LockDrawCentred(list, title ? title : fallback, static_cast<float>(scale.title),
                    {{titleIt != lock->language.end() ? titleIt->second : "", ink}}, W / 2 - w / 2, H / 2 - 0.32f * h,
                    w, gap);
    LockDrawCentred(list, message ? message : fallback, static_cast<float>(scale.message),
                    ParseRichText(lock->Instruction(), ink), W / 2 - w / 2, H / 2 + 6 * s, w, gap);
    // The round so far, as two dots (no numbers for a child to read).
    for (int i = 0; i < ParentalLock::Rounds; ++i) {
        // The offset of 0.5 centres exactly two dots, at 8 units left and right of the middle;
        // another number of Rounds needs another offset.
        const ImVec2 c(W / 2 + (static_cast<float>(i) - 0.5f) * 16 * s, b.y - 14 * s);
        if (i < lock->round)
            list->AddCircleFilled(c, 4 * s, IM_COL32(5, 200, 5, 255));
        else
            list->AddCircle(c, 4 * s, IM_COL32(110, 190, 90, 255), 0, 1.5f * s);
    }
}

}  // namespace florimo
