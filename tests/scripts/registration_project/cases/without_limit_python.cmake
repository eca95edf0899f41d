torvanel_add_python_test(bare script.py)
