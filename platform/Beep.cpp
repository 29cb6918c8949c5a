#include "platform/Beep.h"

#include <canberra.h>
#include <gio/gio.h>

#include <QApplication>

namespace platform {

namespace {

BeepSink& Sink() {
    static BeepSink sink;
    return sink;
}

// The desktop's event-sound switch and sound theme, where the desktop keeps
// them in GSettings (GNOME and the desktops built on its settings). Without
// the schema, sounds are on and the theme is libcanberra's default.
struct SoundSettings {
    bool enabled = true;
    QByteArray theme;
};

SoundSettings ReadSoundSettings() {
    SoundSettings out;
    static GSettings* settings = [] () -> GSettings* {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (!source) return nullptr;
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.sound", TRUE);
        if (!schema) return nullptr;
        const bool complete = g_settings_schema_has_key(schema, "event-sounds") &&
                              g_settings_schema_has_key(schema, "theme-name");
        g_settings_schema_unref(schema);
        return complete ? g_settings_new("org.gnome.desktop.sound") : nullptr;
    }();
    if (!settings) return out;
    out.enabled = g_settings_get_boolean(settings, "event-sounds");
    gchar* theme = g_settings_get_string(settings, "theme-name");
    out.theme = theme;
    g_free(theme);
    return out;
}

// One context for the whole run: destroying it right after a play can cut
// the sound short, and connecting to the sound server each time is slow.
class SoundContext {
public:
    ~SoundContext() {
        if (ctx_) ca_context_destroy(ctx_);
    }

    // Null where no sound server or device could be opened.
    ca_context* Get() {
        if (tried_) return ctx_;
        tried_ = true;
        if (ca_context_create(&ctx_) != CA_SUCCESS) {
            ctx_ = nullptr;
            return nullptr;
        }
        const QByteArray name = QApplication::applicationName().toUtf8();
        ca_context_change_props(ctx_, CA_PROP_APPLICATION_NAME, name.isEmpty() ? "Zelumo" : name.constData(),
                                nullptr);
        if (ca_context_open(ctx_) != CA_SUCCESS) {
            ca_context_destroy(ctx_);
            ctx_ = nullptr;
        }
        return ctx_;
    }

private:
    ca_context* ctx_ = nullptr;
    bool tried_ = false;
};

SoundContext& Sound() {
    static SoundContext context;
    return context;
}

// The theme's plain system beep; libcanberra falls back along the sound
// naming rules (bell-window-system, bell-window, bell) and through the
// theme's parents to the freedesktop theme.
int PlayBell(ca_context* ctx) {
    const SoundSettings settings = ReadSoundSettings();
    ca_context_change_props(ctx, CA_PROP_CANBERRA_ENABLE, settings.enabled ? "1" : "0", nullptr);
    if (!settings.theme.isEmpty())
        ca_context_change_props(ctx, CA_PROP_CANBERRA_XDG_THEME_NAME, settings.theme.constData(), nullptr);
    return ca_context_play(ctx, 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION, "Beep",
                           CA_PROP_MEDIA_ROLE, "event", nullptr);
}

}  // namespace

void SetBeepSink(BeepSink sink) { Sink() = std::move(sink); }

void MessageBeep(unsigned) {
    if (Sink()) {
        Sink()();
        return;
    }
    ca_context* ctx = Sound().Get();
    const int result = ctx ? PlayBell(ctx) : CA_ERROR_NOTAVAILABLE;
    // Turned off by the player: silence. Anything else that kept the sound
    // from playing (no server, no device, no theme): the X bell.
    if (result != CA_SUCCESS && result != CA_ERROR_DISABLED) QApplication::beep();
}

}  // namespace platform
