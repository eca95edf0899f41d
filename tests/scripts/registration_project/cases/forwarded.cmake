# A Python test that runs built programs, with every keyword there is.
torvanel_add_python_test(forwarded script.py RUNS_BUILT_PROGRAMS
  LABELS slow FIXTURES_REQUIRED zip RUN_SERIAL TRUE RESOURCE_LOCK desktop
  SKIP_RETURN_CODE 77 TIMEOUT 40)
