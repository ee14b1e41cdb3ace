# Frequency control: slider and steps, typed frequency, band switching, fixed
# frequencies and scanning, all against the simulated VFO; and the web page's
# station beside the window.
vfo_add_test(frequency_tests
  SOURCES FrequencyControlTest.cpp OtherClientsTest.cpp StationWebTest.cpp
  LIBS vfo_dialog_test_support vfo_station_web
)
