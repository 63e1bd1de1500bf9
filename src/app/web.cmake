add_library(checkpoint_app STATIC session.cpp headless_runner.cpp automation.cpp automation_ads.cpp
  options.cpp document_reader.cpp autoplay_rules.cpp autoplay.cpp view_aim.cpp validate_levels.cpp)
target_link_libraries(checkpoint_app PUBLIC checkpoint_game CLI11::CLI11)
