#include "platform/ui/Beep.h"

#include <QApplication>

#ifdef ZELUMO_HAVE_CANBERRA
#include "platform/ui/Loaded.h"

// Only the declarations: both libraries are opened at the first beep, so a
// game that never beeps never loads them (nor the dozen libraries they pull).
// Built without their headers, the game beeps with the X bell.
#include <canberra.h>
#ifdef ZELUMO_HAVE_GIO
#include <gio/gio.h>
#endif
#endif

namespace platform {

namespace {

#ifdef ZELUMO_HAVE_CANBERRA

// The desktop's event-sound switch and sound theme, where the desktop keeps
// them in GSettings (GNOME and the desktops built on its settings). Without
// GIO or the schema, sounds are on and the theme is libcanberra's default.
struct SoundSettings {
    bool enabled = true;
    QByteArray theme;
};

#ifdef ZELUMO_HAVE_GIO
class DesktopSoundSettings {
public:
    DesktopSoundSettings() {
        void* gio = OpenLibrary("libgio-2.0.so.0");
        if (!gio) return;
        decltype(&g_settings_schema_source_get_default) g_settings_schema_source_get_default_;
        decltype(&g_settings_schema_source_lookup) g_settings_schema_source_lookup_;
        decltype(&g_settings_schema_has_key) g_settings_schema_has_key_;
        decltype(&g_settings_schema_unref) g_settings_schema_unref_;
        decltype(&g_settings_new) g_settings_new_;
        if (!ZELUMO_RESOLVE(gio, g_settings_schema_source_get_default) ||
            !ZELUMO_RESOLVE(gio, g_settings_schema_source_lookup) || !ZELUMO_RESOLVE(gio, g_settings_schema_has_key) ||
            !ZELUMO_RESOLVE(gio, g_settings_schema_unref) || !ZELUMO_RESOLVE(gio, g_settings_new) ||
            !ZELUMO_RESOLVE(gio, g_settings_get_boolean) || !ZELUMO_RESOLVE(gio, g_settings_get_string) ||
            !ZELUMO_RESOLVE(gio, g_free))
            return;
        GSettingsSchemaSource* source = g_settings_schema_source_get_default_();
        if (!source) return;
        GSettingsSchema* schema = g_settings_schema_source_lookup_(source, "org.gnome.desktop.sound", TRUE);
        if (!schema) return;
        const bool complete =
            g_settings_schema_has_key_(schema, "event-sounds") && g_settings_schema_has_key_(schema, "theme-name");
        g_settings_schema_unref_(schema);
        if (complete) settings_ = g_settings_new_("org.gnome.desktop.sound");
    }

    // Read at each beep: the player may have changed them meanwhile.
    SoundSettings Read() const {
        SoundSettings out;
        if (!settings_) return out;
        out.enabled = g_settings_get_boolean_(settings_, "event-sounds");
        gchar* theme = g_settings_get_string_(settings_, "theme-name");
        out.theme = theme;
        g_free_(theme);
        return out;
    }

private:
    GSettings* settings_ = nullptr;
    decltype(&g_settings_get_boolean) g_settings_get_boolean_ = nullptr;
    decltype(&g_settings_get_string) g_settings_get_string_ = nullptr;
    decltype(&g_free) g_free_ = nullptr;
};
#else
class DesktopSoundSettings {
public:
    SoundSettings Read() const { return {}; }
};
#endif

// One context for the whole run: destroying it right after a play can cut
// the sound short, and connecting to the sound server each time is slow.
class SoundContext {
public:
    SoundContext() {
        void* canberra = OpenLibrary("libcanberra.so.0");
        if (!canberra) return;
        decltype(&ca_context_create) ca_context_create_;
        decltype(&ca_context_open) ca_context_open_;
        if (!ZELUMO_RESOLVE(canberra, ca_context_create) || !ZELUMO_RESOLVE(canberra, ca_context_open) ||
            !ZELUMO_RESOLVE(canberra, ca_context_destroy) || !ZELUMO_RESOLVE(canberra, ca_context_change_props) ||
            !ZELUMO_RESOLVE(canberra, ca_context_play))
            return;
        if (ca_context_create_(&ctx_) != CA_SUCCESS) {
            ctx_ = nullptr;
            return;
        }
        const QByteArray name = QApplication::applicationName().toUtf8();
        ca_context_change_props_(ctx_, CA_PROP_APPLICATION_NAME, name.isEmpty() ? "Zelumo" : name.constData(), nullptr);
        if (ca_context_open_(ctx_) != CA_SUCCESS) {
            ca_context_destroy_(ctx_);
            ctx_ = nullptr;
        }
    }
    ~SoundContext() {
        if (ctx_) ca_context_destroy_(ctx_);
    }
    SoundContext(const SoundContext&) = delete;
    SoundContext& operator=(const SoundContext&) = delete;

    // False where no library, sound server or device could be opened.
    bool Ready() const { return ctx_ != nullptr; }

    // The theme's plain system beep; libcanberra falls back along the sound
    // naming rules (bell-window-system, bell-window, bell) and through the
    // theme's parents to the freedesktop theme.
    int PlayBell(const SoundSettings& settings) {
        ca_context_change_props_(ctx_, CA_PROP_CANBERRA_ENABLE, settings.enabled ? "1" : "0", nullptr);
        if (!settings.theme.isEmpty())
            ca_context_change_props_(ctx_, CA_PROP_CANBERRA_XDG_THEME_NAME, settings.theme.constData(), nullptr);
        return ca_context_play_(ctx_, 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION, "Beep",
                                CA_PROP_MEDIA_ROLE, "event", nullptr);
    }

private:
    ca_context* ctx_ = nullptr;
    decltype(&ca_context_destroy) ca_context_destroy_ = nullptr;
    decltype(&ca_context_change_props) ca_context_change_props_ = nullptr;
    decltype(&ca_context_play) ca_context_play_ = nullptr;
};

#undef ZELUMO_RESOLVE

#endif  // ZELUMO_HAVE_CANBERRA

}  // namespace

void MessageBeep(unsigned) {
#ifdef ZELUMO_HAVE_CANBERRA
    // Made at the first beep, kept for the run.
    static SoundContext sound;
    int result = CA_ERROR_NOTAVAILABLE;
    if (sound.Ready()) {
        static const DesktopSoundSettings settings;
        result = sound.PlayBell(settings.Read());
    }
    // Turned off by the player: silence. Anything else that kept the sound
    // from playing (no library, no server, no device, no theme): the X bell.
    if (result != CA_SUCCESS && result != CA_ERROR_DISABLED) QApplication::beep();
#else
    QApplication::beep();
#endif
}

}  // namespace platform
