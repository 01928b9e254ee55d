# The start after the kill: home, then the current story. Either the first story again at its last
# page (its end not yet reported: the next tap reports it) or the second, from the page after the
# last one read; it is read to its end, and the ticketed one after it is left for home.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}
{"dump_save": "{OUT}/resume_home_save.json"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_scene": "ScenarioScene"}
{"wait": 1.5}
{"dump_save": "{OUT}/resume_open_save.json"}
{"screenshot": "{OUT}/resume_open.png"}
{"retry": 30, "steps": [{"wait_popup": "StoryFinish", "timeout": 2}], "between": [{"tap": {"handler": "OnNextPageButtonClicked"}, "timeout": 5}]}
{"wait_text": "One: The Morning"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene"}
{"wait_no_popup": true}
{"wait_text": "Two: The Letter"}
{"dump_save": "{OUT}/resume_end_save.json"}
