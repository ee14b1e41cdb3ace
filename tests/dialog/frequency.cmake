# Frequency control: slider and steps, typed frequency, band switching, fixed
# frequencies and scanning, all against the simulated VFO.
vfo_add_test(frequency_tests
  SOURCES FrequencyControlTest.cpp OtherClientsTest.cpp
  LIBS vfo_dialog_test_support
)
