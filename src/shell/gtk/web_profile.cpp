#include "shell/gtk/web_profile.hpp"

#include "platform/files.hpp"

#include "shell/gtk/app_dirs.hpp"
#include "shell/gtk/app_scheme.hpp"

namespace ivro::shell::gtk {

std::expected<GObjectPtr<WebKitWebContext>, std::string> create_web_profile(const assets::AssetTable& assets) {
  auto data_dir = app_dir(UserBase::data);
  if (!data_dir) return std::unexpected(data_dir.error());
  auto cache_dir = app_dir(UserBase::cache);
  if (!cache_dir) return std::unexpected(cache_dir.error());

  // Left to itself, the engine makes these folders and the cookie store open to others (0755
  // or wider, 0644). Made first, they are the user's alone and the engine keeps them so; an empty
  // file is an empty cookie store to it. Where this fails, the engine goes on with folders of
  // its own making, as it always did.
  const auto cookie_file = *data_dir / "cookies.sqlite";
  if (platform::make_private_folder(*data_dir)) (void)platform::make_private_file(cookie_file);
  (void)platform::make_private_folder(*cache_dir);

  auto data_manager = adopt_ref(webkit_website_data_manager_new("base-data-directory", data_dir->c_str(),
                                                                "base-cache-directory", cache_dir->c_str(), nullptr));
  auto context = adopt_ref(webkit_web_context_new_with_website_data_manager(data_manager.get()));

  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager.get()),
                                               cookie_file.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  register_app_scheme(context.get(), assets);
  return context;
}

}  // namespace ivro::shell::gtk
