# The start after the kill: home, then the current story. Either the first story again at its last
# page (its end not yet reported: the next tap reports it) or the second from its first page; the
# second is read to its end, and the ticketed one after it is left for home.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}
{"dump_save": "{OUT}/resume_home_save.json"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_scene": "ScenarioScene"}
{"retry": 2, "steps": [{"wait_text": "Morning. Did you sleep at all?", "timeout": 15}], "between": [{"tap": {"handler": "OnNextPageButtonClicked"}, "timeout": 3}]}
{"wait": 0.5}
{"dump_save": "{OUT}/resume_second_save.json"}
{"screenshot": "{OUT}/resume_second.png"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 2 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 3 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 4 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 5 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 6 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 7 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "page 8 of eight"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "StoryFinish"}
{"wait_text": "One: The Morning"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene"}
{"wait_no_popup": true}
{"wait_text": "Two: The Letter"}
{"dump_save": "{OUT}/resume_end_save.json"}
